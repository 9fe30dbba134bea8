#include "gui/CheckBox.h"

namespace gui {

CheckBox::CheckBox() : RadioButton("CheckBox") {}

CheckBox::Ptr CheckBox::create(const std::string& text) {
    auto box = std::make_shared<CheckBox>();
    box->setText(text);
    return box;
}

// Check boxes stand alone: their siblings keep their states.
void CheckBox::setChecked(bool checked) { setCheckedFlag(checked); }

void CheckBox::toggleByUser() { setChecked(!isChecked()); }

} // namespace gui
