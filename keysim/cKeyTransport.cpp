/*
 * Defines the base transport's empty constructor and defaulted destructor.
 */
#include "keysim/cKeyTransport.h"

cKeyTransport::cKeyTransport(QObject* aParent)
    : QObject(aParent)
{
}

cKeyTransport::~cKeyTransport() = default;
