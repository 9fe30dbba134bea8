#pragma once

namespace gui {

// A value kept between a minimum and a maximum, optionally on a grid of steps
// counted from the minimum: the number model behind Slider and Knob.
// The setters report whether the value moved, so the widget can signal it.
class ValueRange {
public:
    ValueRange(float minimum, float maximum, float step);

    // Raising the minimum past the maximum (or lowering the maximum below the
    // minimum) drags the other end along; the value stays inside.
    bool setMinimum(float minimum);
    float getMinimum() const { return m_minimum; }
    bool setMaximum(float maximum);
    float getMaximum() const { return m_maximum; }
    // 0 means no grid; a negative step counts as 0.
    bool setStep(float step);
    float getStep() const { return m_step; }
    // Rounded to the step, then clamped to the range.
    bool setValue(float value);
    float getValue() const { return m_value; }

    // Where the value stands in the range, 0 at the minimum and 1 at the
    // maximum; 0 when the range is empty.
    float fraction() const;
    // The (unrounded) value at a fraction of the range.
    float valueAt(float fraction) const;

private:
    float m_minimum;
    float m_maximum;
    float m_step;
    float m_value;
};

} // namespace gui
