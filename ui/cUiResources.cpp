/*
 * Registers the library's compiled resources once; later calls return at once.
 */
#include "ui/cUiResources.h"

#include <QtGlobal>

void cUiResources::Load()
{
    static bool loaded = false;
    if (loaded)
        return;
    Q_INIT_RESOURCE(resources);
    loaded = true;
}
