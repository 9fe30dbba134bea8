// The field editor page: clearing, the field file buttons, the orientation
// knob and painting the field with the brush. Nothing iterates on this page.
#include "app/Lab.h"

#include "ui/UserInterface.h"

void Lab::fieldEditorStep()
{
    if (pressed(ClearField)) {
        m_field.clearCanvas();
        m_field.fileName = "*.png";
        m_ui.setFieldInCpu(m_field.fileName);
    }
    if (pressed(SaveField) || pressed(LoadField)) {
        m_ui.setDialogKind(DialogKind::FieldImage);
        m_modes.open(pressed(SaveField) ? LabMode::SaveFieldDialog : LabMode::LoadFieldDialog);
        return;
    }
    const float knob = m_controlValues[KnobAngleValue];
    if (knob != m_lastKnobValue) {
        m_lastKnobValue = knob;
        m_field.setDefaultOrientation(knob);
    }
    paintField();
    // Every edit above left the zones behind the canvas; the rules and the
    // drawing read the zones, so they are brought up to date in this frame.
    if (!m_field.zonesCurrent)
        m_field.rebuildZones();
}

void Lab::paintField()
{
    Site* site = m_settings.hoverSite;
    // A dialog over the dish takes the strokes meant for it.
    if (!m_ui.noWindowOpen() || !held(LeftMouse) || site == nullptr)
        return;
    if (state(AdjustPresumedLocation)) {
        m_field.setDefaultLocation(Vec2(static_cast<float>(site->col), static_cast<float>(site->row)));
    } else {
        const int zone = m_ui.selectedFieldValue();
        if (zone < 0)
            return;
        const float radius = m_controlValues[BrushSizeValue];
        m_field.paintDisc(Field::brushDiscCentre(site->col, site->row, radius), radius, zone);
    }
    // The default location is part of the field file as much as the zones.
    m_ui.setFieldInCpu(m_field.fileName + " [unsaved]");
}
