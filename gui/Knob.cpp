/*
 * Turns mouse positions into values along an arc and draws the value as an angle. A ValueRange
 * holds minimum, maximum and value; every setter that changes it emits "ValueChanged". The start
 * and end rotations plus the turning direction define the arc: travel() gives its length,
 * getRotation() maps the value onto it, and setValueFromPoint() maps a point back onto it. A press
 * starts a drag that lasts until the mouse is no longer down, and each move during the drag sets
 * the value again. Drawing uses textures when the renderer has them and otherwise a disc with a
 * round thumb.
 */
#include "gui/Knob.h"

#include "gui/FormValues.h"
#include "gui/Paint.h"

#include <algorithm>
#include <cmath>

namespace gui {

namespace {

const float pi = 3.14159265f;

// An angle in [0, 360).
float wrapDegrees(float degrees) {
    float wrapped = std::fmod(degrees, 360.0f);
    // fmod keeps the sign of its input, so a negative remainder is moved up by one turn: -90
    // becomes 270 and 720 becomes 0.
    return wrapped < 0 ? wrapped + 360 : wrapped;
}

} // namespace

Knob::Knob() : Widget("Knob") { setSize(40, 40); }

Knob::Ptr Knob::create() { return std::make_shared<Knob>(); }

void Knob::setMinimum(float minimum) {
    // Emits only when the range reports a change, so setting the same bound twice fires the signal
    // once.
    if (m_range.setMinimum(minimum))
        emit("ValueChanged");
}

void Knob::setMaximum(float maximum) {
    if (m_range.setMaximum(maximum))
        emit("ValueChanged");
}

void Knob::setValue(float value) {
    if (m_range.setValue(value))
        emit("ValueChanged");
}

void Knob::setStartRotation(float degrees) { m_startRotation = wrapDegrees(degrees); }

void Knob::setEndRotation(float degrees) { m_endRotation = wrapDegrees(degrees); }

// Degrees turned from the minimum to the maximum; equal ends mean a full turn.
float Knob::travel() const {
    // The span is measured in the turning direction. With start 225 and end 315 turning clockwise
    // it is 225 - 315 = -90, which wraps to 270.
    float span = m_clockwise ? m_startRotation - m_endRotation : m_endRotation - m_startRotation;
    span = wrapDegrees(span);
    return span == 0 ? 360 : span;
}

float Knob::getRotation() const {
    // Example with start 225, clockwise and a travel of 270: at the middle value (fraction 0.5)
    // the knob has turned 135, so it points at 225 - 135 = 90, straight up.
    float turned = m_range.fraction() * travel();
    return wrapDegrees(m_clockwise ? m_startRotation - turned : m_startRotation + turned);
}

void Knob::setValueFromPoint(sf::Vector2f local) {
    sf::Vector2f size = getSize();
    float dx = local.x - size.x / 2;
    float dy = local.y - size.y / 2;
    // The centre has no defined angle, so a click exactly there leaves the value as it is.
    if (dx == 0 && dy == 0)
        return;
    // Screen y grows downwards; angles grow counter-clockwise.
    float angle = std::atan2(-dy, dx) * 180 / pi;
    // Degrees travelled from the start to the pointer, measured in the turning direction and
    // wrapped into [0, 360).
    float turned = wrapDegrees(m_clockwise ? m_startRotation - angle : angle - m_startRotation);
    float span = travel();
    if (turned > span) {
        // Outside the travel: snap to the nearer end.
        float pastEnd = turned - span;
        float beforeStart = 360 - turned;
        // Example with start 225, clockwise and span 270: a pointer at 280 degrees gives turned
        // 305, which is 35 past the end and 55 before the start, so it snaps to the end. A tie
        // goes to the start.
        turned = pastEnd < beforeStart ? span : 0;
    }
    // The fraction of the travel goes back through the range, so setValue still emits the signal
    // only when the value changes.
    setValue(m_range.valueAt(turned / span));
}

bool Knob::loadProperty(const std::string& key, const std::string& value, std::string& error) {
    if (key == "minimum" || key == "maximum" || key == "value" || key == "startrotation" ||
        key == "endrotation") {
        float number = 0;
        // Parsing comes first so that a malformed number returns false without touching the knob.
        if (!FormValues::readNumber(value, number, error))
            return false;
        if (key == "minimum")
            setMinimum(number);
        else if (key == "maximum")
            setMaximum(number);
        else if (key == "value")
            setValue(number);
        else if (key == "startrotation")
            setStartRotation(number);
        else
            setEndRotation(number);
        return true;
    }
    if (key == "clockwiseturning") {
        bool flag = false;
        if (!FormValues::readBool(value, flag, error))
            return false;
        setClockwiseTurning(flag);
        return true;
    }
    // Keys the knob does not know fall through to the common widget properties.
    return Widget::loadProperty(key, value, error);
}

bool Knob::isMouseOn(sf::Vector2f local) const {
    sf::Vector2f size = getSize();
    float rx = size.x / 2;
    float ry = size.y / 2;
    if (rx <= 0 || ry <= 0)
        return false;
    float nx = (local.x - rx) / rx;
    float ny = (local.y - ry) / ry;
    // Hit test on the ellipse inscribed in the widget. For a 40 by 40 knob the point (40, 20)
    // gives 1 and is inside, while the corner (0, 0) gives 2 and is outside.
    return nx * nx + ny * ny <= 1;
}

void Knob::mousePressed(sf::Vector2f local) {
    Widget::mousePressed(local);
    m_dragging = true;
    // The value jumps to the pressed point right away instead of waiting for the first move.
    setValueFromPoint(local);
}

void Knob::mouseNoLongerDown() {
    Widget::mouseNoLongerDown();
    m_dragging = false;
}

void Knob::mouseMoved(sf::Vector2f local) {
    if (m_dragging)
        setValueFromPoint(local);
}

void Knob::draw(sf::RenderTarget& target, sf::RenderStates states) const {
    const Renderer& look = renderer();
    sf::Vector2f size = getSize();
    float radius = std::min(size.x, size.y) / 2;
    sf::Vector2f centre(size.x / 2, size.y / 2);
    float rotation = getRotation();
    const Texture* background = look.getTexture("texturebackground");
    const Texture* foreground = look.getTexture("textureforeground");
    if (background) {
        background->draw(target, states, {{0, 0}, size});
    } else {
        Outline borders = look.getOutline("borders", Outline(2));
        // SFML draws a positive outline outside the shape, so the disc is shrunk by the border
        // width to keep the whole ring within the radius.
        sf::CircleShape disc(radius - borders.left, 48);
        disc.setOrigin(radius - borders.left, radius - borders.left);
        disc.setPosition(centre);
        disc.setFillColor(look.getColor("backgroundcolor", sf::Color(60, 60, 60)));
        disc.setOutlineThickness(borders.left);
        disc.setOutlineColor(look.getColor("bordercolor", sf::Color(30, 30, 30)));
        target.draw(disc, states);
    }
    if (foreground) {
        // The image points at imagerotation when unturned; only it turns.
        float imageRotation = look.getNumber("imagerotation", 0);
        sf::RenderStates turned = states;
        // The knob's angles are counter-clockwise, while SFML rotates clockwise on screen.
        // Rotating by imageRotation minus rotation therefore turns the image from imagerotation to
        // the current angle.
        turned.transform.translate(centre).rotate(imageRotation - rotation).translate(-centre);
        foreground->draw(target, turned, {{0, 0}, size});
    } else {
        float radians = rotation * pi / 180;
        float thumbRadius = std::max(2.0f, radius * 0.15f);
        // The sine is negated because screen y grows downwards. The thumb then sits 0.62 of the
        // radius from the centre along that direction.
        sf::Vector2f direction(std::cos(radians), -std::sin(radians));
        sf::CircleShape thumb(thumbRadius, 20);
        thumb.setOrigin(thumbRadius, thumbRadius);
        thumb.setPosition(centre + direction * (radius * 0.62f));
        thumb.setFillColor(look.getColor("thumbcolor", sf::Color(110, 170, 255)));
        target.draw(thumb, states);
    }
}

} // namespace gui
