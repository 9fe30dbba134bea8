// The file dialogs (save and load, for rule files, field images and whole
// dishes) as one flow over the file kinds, the writing and reading of each
// kind of file, and the rescue of unsaved rule text when the window is closed.
#include "app/Lab.h"

#include "app/WindowHost.h"
#include "rules/RuleFile.h"
#include "ui/FileKind.h"
#include "ui/UserInterface.h"
#include "world/FieldImageFile.h"
#include "world/WorldSnapshot.h"

#include <SFML/Graphics/Texture.hpp>

#include <iostream>
#include <string>

namespace {

DialogKind kindOfDialog(LabMode mode)
{
    switch (mode) {
    case LabMode::SaveFieldDialog:
    case LabMode::LoadFieldDialog:
        return DialogKind::FieldImage;
    case LabMode::SaveDishDialog:
    case LabMode::LoadDishDialog:
        return DialogKind::Dish;
    default:
        return DialogKind::Rules;
    }
}

bool isSaveDialog(LabMode mode)
{
    return mode == LabMode::SaveRulesDialog || mode == LabMode::SaveFieldDialog || mode == LabMode::SaveDishDialog;
}

} // namespace

void Lab::openDialogOfMode()
{
    const DialogKind kind = kindOfDialog(m_modes.current());
    m_ui.setDialogKind(kind);
    if (!isSaveDialog(m_modes.current())) {
        m_ui.openLoadDialog(m_host.window(), kind);
        return;
    }
    // The dialog proposes the file of what it saves, or the kind's pattern.
    std::string proposed;
    switch (kind) {
    case DialogKind::Rules:
        proposed = m_ruleDocument.shownName();
        break;
    case DialogKind::FieldImage:
        proposed = m_field.fileName;
        break;
    case DialogKind::Dish:
        proposed = m_dishFileName.value_or(fileKindOf(DialogKind::Dish).noFileName);
        break;
    }
    m_ui.openSaveDialog(m_host.window(), proposed);
    m_saveTarget = kind;
}

void Lab::saveDialogStep()
{
    if (!m_ui.isSaveDialogOpen()) {
        // Closed with its title button: only hidden so far.
        returnFromDialog();
        m_ui.closeSaveDialog();
        return;
    }
    if (!pressed(SaveDialogSave))
        return;
    const std::string name = m_ui.saveFileName();
    std::string message;
    if (!saveFile(m_saveTarget, name, message)) {
        // A failed save of any kind says why and keeps the dialog, so the
        // user can try another name; the file on disk is as it was.
        m_ui.showSaveError(message);
        return;
    }
    m_ui.closeSaveDialog();
    switch (m_saveTarget) {
    case DialogKind::Rules:
        m_ui.showUnsavedMarker(false);
        m_ui.setEditorFileName(name);
        break;
    case DialogKind::Dish:
        m_dishFileName = name;
        break;
    case DialogKind::FieldImage:
        m_field.fileName = name;
        m_ui.setFieldInCpu(m_field.fileName);
        break;
    }
    returnFromDialog();
}

void Lab::loadDialogStep()
{
    if (!m_ui.isLoadDialogOpen()) {
        returnFromDialog();
        m_ui.closeLoadDialog();
        return;
    }
    if (!pressed(LoadDialogLoad))
        return;
    const std::string name = m_ui.loadFileName();
    std::string message;
    bool loaded = false;
    switch (kindOfDialog(m_modes.current())) {
    case DialogKind::Rules:
        loaded = loadRuleFile(name, message);
        break;
    case DialogKind::FieldImage:
        loaded = loadFieldFile(name, message);
        break;
    case DialogKind::Dish:
        loaded = loadDishFile(name);
        message = m_dishError;
        break;
    }
    if (!loaded) {
        m_ui.showLoadError(message);
        return;
    }
    returnFromDialog();
}

bool Lab::loadRuleFile(const std::string& name, std::string& message)
{
    std::string text;
    if (!readTextFile(name, text, message))
        return false;
    if (text.empty()) {
        message = name + " holds no rules";
        return false;
    }
    m_ruleDocument.loadFile(name, text);
    m_ui.showUnsavedMarker(false);
    m_ui.closeLoadDialog();
    m_ui.loadIntoEditor(text, name);
    refreshRuleHighlights();
    return true;
}

bool Lab::loadFieldFile(const std::string& name, std::string& message)
{
    sf::Image picture;
    if (!FieldImageFile::read(name, picture, message))
        return false;
    // The field is drawn as one texture; a driver may allow less than the
    // reader's limit.
    const unsigned largestTexture = sf::Texture::getMaximumSize();
    if (picture.getSize().x > largestTexture || picture.getSize().y > largestTexture) {
        message = name + " is larger than this display can draw (" + std::to_string(largestTexture) +
                  " pixels a side)";
        return false;
    }
    m_field.loadImage(picture, name);
    m_ui.setFieldInCpu(m_field.fileName);
    m_ui.closeLoadDialog();
    return true;
}

bool Lab::saveFile(DialogKind kind, const std::string& name, std::string& message)
{
    switch (kind) {
    case DialogKind::Rules:
        return m_ruleDocument.save(name, message);
    case DialogKind::Dish:
        if (!fileKindOf(kind).acceptsName(name, m_dishError)) {
            message = m_dishError;
            return false;
        }
        if (!WorldSnapshot::save(m_world, dishControls(), name, m_dishError)) {
            std::cout << "ZORVANE2d: " << m_dishError << std::endl;
            message = m_dishError;
            return false;
        }
        m_dishError.clear();
        return true;
    case DialogKind::FieldImage:
        return fileKindOf(kind).acceptsName(name, message) && m_field.saveToFile(name, message);
    }
    return false;
}

Lab::RuleTextRescue Lab::rescueUnsavedRuleText()
{
    // The text box, not the document: a change typed in the closing frame
    // has not reached the document yet, and Discard empties the document
    // while the box still shows what was typed. The marker is on from the
    // first change after a load or save until the next successful one.
    if (!m_ui.unsavedMarkerShown())
        return {};
    return RuleDocument::rescue(m_ui.editorText(), RuleDocument::recoveryFolders());
}

bool Lab::readyToClose()
{
    const RuleTextRescue rescue = rescueUnsavedRuleText();
    if (!rescue.needed)
        return true;
    if (!rescue.path.empty()) {
        std::cout << "ZORVANE2d: " << rescue.message << std::endl;
        return true;
    }
    const std::string refusal = rescue.message + "; the window stays open so that it can be saved";
    std::cout << "ZORVANE2d: " << refusal << std::endl;
    m_ui.setErrorText("Not closed: " + refusal + ".");
    return false;
}

std::optional<std::string> Lab::keepUnsavedRuleText()
{
    const RuleTextRescue rescue = rescueUnsavedRuleText();
    if (rescue.needed)
        std::cout << "ZORVANE2d: " << rescue.message << std::endl;
    if (rescue.path.empty())
        return std::nullopt;
    return rescue.path;
}
