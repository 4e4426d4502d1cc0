/*
 * Gives each template kind its fixed layout record, built once from the TemplateLayout constants:
 * file name, JSON element key, slot count, entry size, text fields, enable and index offsets. Of
 * hands out a reference to one of these static records, so callers may keep it.
 */
#include "records/TemplateLayout.h"

namespace {

const TemplateLayout FIO = {
    eTemplateKind::Operator,
    "FioTypes",
    "FioTypeElement",
    TemplateLayout::FIO_COUNT,
    TemplateLayout::FIO_ENTRY_SIZE,
    3,
    TemplateLayout::FIO_TEXT_WIDTH,
    {TemplateLayout::FIO_TEXT1_OFFSET, TemplateLayout::FIO_TEXT2_OFFSET, TemplateLayout::FIO_TEXT3_OFFSET},
    TemplateLayout::FIO_ENABLE_OFFSET,
    TemplateLayout::FIO_INDEX_OFFSET,
};

const TemplateLayout WHEEL = {
    eTemplateKind::Wheel,
    "WheelTypes",
    "WheelTypeElement",
    TemplateLayout::WHEEL_COUNT,
    TemplateLayout::WHEEL_ENTRY_SIZE,
    1,
    TemplateLayout::WHEEL_TEXT_WIDTH,
    {TemplateLayout::WHEEL_TEXT_OFFSET, 0, 0},
    TemplateLayout::WHEEL_ENABLE_OFFSET,
    TemplateLayout::WHEEL_INDEX_OFFSET,
};

const TemplateLayout UZEL = {
    eTemplateKind::Assembly,
    "UzelTypes",
    "UzelTypeElement",
    TemplateLayout::UZEL_COUNT,
    TemplateLayout::UZEL_ENTRY_SIZE,
    3,
    TemplateLayout::UZEL_TEXT_WIDTH,
    {TemplateLayout::UZEL_TEXT1_OFFSET, TemplateLayout::UZEL_TEXT2_OFFSET, TemplateLayout::UZEL_TEXT3_OFFSET},
    TemplateLayout::UZEL_ENABLE_OFFSET,
    TemplateLayout::UZEL_INDEX_OFFSET,
};

} // namespace

const TemplateLayout& TemplateLayout::Of(eTemplateKind aKind)
{
    switch (aKind) {
    case eTemplateKind::Operator: return FIO;
    case eTemplateKind::Wheel: return WHEEL;
    case eTemplateKind::Assembly: return UZEL;
    }
    // Reached only for a value outside the enum; it falls back to the operator layout instead of
    // returning nothing.
    return FIO;
}
