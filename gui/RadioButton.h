#pragma once

#include "gui/Widget.h"

#include <string>

namespace gui {

// A box with a text beside it; the size is the box. Checking a radio button
// unchecks the other radio buttons of the same parent.
// Signals: "Checked", "Unchecked", "Changed".
// Renderer: textureunchecked, texturechecked, textureuncheckedhover,
// texturecheckedhover, textureuncheckeddisabled, texturecheckeddisabled,
// textureuncheckedfocused, texturecheckedfocused, textcolor, textcolorhover,
// textdistanceratio.
class RadioButton : public Widget {
public:
    using Ptr = std::shared_ptr<RadioButton>;
    RadioButton();
    static Ptr create(const std::string& text = "");

    virtual void setChecked(bool checked);
    bool isChecked() const { return m_checked; }
    void setText(const std::string& text) { m_text = text; }
    const std::string& getText() const { return m_text; }

    bool loadProperty(const std::string& key, const std::string& value, std::string& error) override;
    bool isMouseOn(sf::Vector2f local) const override;
    void mouseReleased(sf::Vector2f local) override;
    bool keyPressed(const sf::Event::KeyEvent& key) override;
    void draw(sf::RenderTarget& target, sf::RenderStates states) const override;

protected:
    explicit RadioButton(std::string type);
    // What a click or Space does: a radio button checks, a check box toggles.
    virtual void toggleByUser();
    void setCheckedFlag(bool checked);
    float textWidth() const;

private:
    std::string m_text;
    bool m_checked = false;
};

} // namespace gui
