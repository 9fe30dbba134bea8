#pragma once

#include "gui/Container.h"

#include <string>

namespace gui {

// A movable window with a title bar. Size is the client area without title
// bar and borders. Signals: "Closed" (close button pressed; the handler
// decides what happens; the window itself stays).
class ChildWindow : public Container {
public:
    using Ptr = std::shared_ptr<ChildWindow>;
    enum class TitleAlignment { Left, Center, Right };
    enum TitleButton : unsigned { None = 0, Close = 1, Maximize = 2, Minimize = 4 };

    ChildWindow();
    static Ptr create(const std::string& title = "", unsigned titleButtons = Close);

    void setTitle(const std::string& title) { m_title = title; }
    const std::string& getTitle() const { return m_title; }
    void setTitleAlignment(TitleAlignment alignment) { m_titleAlignment = alignment; }
    TitleAlignment getTitleAlignment() const { return m_titleAlignment; }
    void setTitleButtons(unsigned buttons) { m_titleButtons = buttons; }
    unsigned getTitleButtons() const { return m_titleButtons; }
    void setResizable(bool resizable) { m_resizable = resizable; }
    bool isResizable() const { return m_resizable; }
    // Kept in its parent: the left edge and the title bar never leave it, and
    // the window never passes the parent's right edge by more than its borders.
    void setKeepInParent(bool keep);
    bool isKeptInParent() const { return m_keepInParent; }

    float getTitleBarHeight() const;
    // Emits "Closed" as if the close button had been pressed.
    void close() { emit("Closed"); }

    void setPosition(sf::Vector2f position) override;
    using Widget::setPosition;
    sf::Vector2f getFullSize() const override;
    sf::Vector2f getChildOffset() const override;
    sf::Vector2f getClientSize() const override { return getSize(); }

    bool loadProperty(const std::string& key, const std::string& value, std::string& error) override;
    Widget::Ptr findWidgetAt(sf::Vector2f local) override;
    bool isMouseOn(sf::Vector2f local) const override;
    void mousePressed(sf::Vector2f local) override;
    void mouseReleased(sf::Vector2f local) override;
    void mouseNoLongerDown() override;
    void mouseMoved(sf::Vector2f local) override;
    void draw(sf::RenderTarget& target, sf::RenderStates states) const override;

private:
    enum Edge : unsigned { EdgeNone = 0, EdgeLeft = 1, EdgeRight = 2, EdgeBottom = 4 };
    sf::FloatRect closeButtonRect() const;
    unsigned edgeAt(sf::Vector2f local) const;
    void keepInsideParent();

    std::string m_title;
    TitleAlignment m_titleAlignment = TitleAlignment::Left;
    unsigned m_titleButtons = Close;
    bool m_resizable = false;
    bool m_keepInParent = false;
    bool m_dragging = false;
    unsigned m_resizing = EdgeNone;
    bool m_closePressed = false;
    sf::Vector2f m_dragOffset;
    sf::Vector2f m_resizePress;  // in the parent's coordinates
    sf::Vector2f m_resizeStartSize;
    sf::Vector2f m_resizeStartPosition;
    sf::Vector2f m_closeHoverPoint{-1, -1};
};

} // namespace gui
