#include "FullSizeEditor.h"

std::unique_ptr<FullSizeEditor> FullSizeEditor::make (Kind, const Source&)
{
    return nullptr;
}
