#pragma once

class QWidget;

// Showing and hiding the widgets that a layout owns before a page adopts it. A widget
// without a parent would become a window of its own if it were shown, so until it has
// a parent "shown" only means "not explicitly hidden": it appears with the page.
class cWidgetVisibility
{
public:
    static void SetShown(QWidget* aWidget, bool aShown);
};
