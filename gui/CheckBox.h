#pragma once

#include "gui/RadioButton.h"

namespace gui {

// A box that toggles on each click, independent of its siblings.
class CheckBox : public RadioButton {
public:
    using Ptr = std::shared_ptr<CheckBox>;
    CheckBox();
    static Ptr create(const std::string& text = "");

    void setChecked(bool checked) override;

protected:
    void toggleByUser() override;
};

} // namespace gui
