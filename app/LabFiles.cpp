// The file dialogs (save and load, for rule files, field images and whole
// dishes), the writing of each kind of file, and the rescue of unsaved rule
// text when the window is closed.
#include "app/Lab.h"

#include "app/FileSaving.h"
#include "app/WindowHost.h"
#include "platform/NewFile.h"
#include "rules/RuleFile.h"
#include "ui/UserInterface.h"
#include "world/FieldImageFile.h"
#include "world/WorldSnapshot.h"

#include <SFML/Graphics/Texture.hpp>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <pwd.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// What saveFile writes: the rule text, the field image or the whole dish.
constexpr int ruleFiles = 0;
constexpr int fieldImages = 1;
constexpr int dishFiles = 2;

bool endsWith(const std::string& text, const std::string& ending)
{
    return text.size() >= ending.size() && text.compare(text.size() - ending.size(), ending.size(), ending) == 0;
}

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

// Where a recovery file may go, in the order tried: the working directory
// (where the user looks first), then the user's own state folder or home,
// which a full or read-only working directory does not affect.
std::vector<std::string> recoveryFolders()
{
    std::vector<std::string> folders{"."};
    const char* state = std::getenv("XDG_STATE_HOME");
    if (state != nullptr && state[0] == '/')
        folders.emplace_back(state);
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/') {
        folders.emplace_back(home);
    } else {
        struct passwd entry {};
        struct passwd* found = nullptr;
        std::vector<char> buffer(16384);
        if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
            found->pw_dir != nullptr && found->pw_dir[0] == '/')
            folders.emplace_back(found->pw_dir);
    }
    return folders;
}

} // namespace

void Lab::openDialogOfMode()
{
    const DialogKind kind = kindOfDialog(m_mode);
    m_ui.setDialogKind(kind);
    if (!isSaveDialog(m_mode)) {
        m_ui.openLoadDialog(m_host.window(), kind);
        return;
    }
    switch (kind) {
    case DialogKind::FieldImage:
        m_ui.openSaveDialog(m_host.window(), m_field.fileName);
        m_saveTarget = fieldImages;
        break;
    case DialogKind::Dish:
        m_ui.openSaveDialog(m_host.window(), m_dishFileName);
        m_saveTarget = dishFiles;
        break;
    case DialogKind::Rules:
        m_ui.openSaveDialog(m_host.window(), m_ruleFileName);
        m_saveTarget = ruleFiles;
        break;
    }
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
    if (!saveFile(name)) {
        // A failed save of either kind says so and keeps the dialog, so the
        // user can try another name; the file on disk is as it was.
        m_ui.gui.get("_sd_saveError")->setVisible(true);
        return;
    }
    if (m_mode == LabMode::SaveRulesDialog) {
        m_ruleFileName = name;
        markRuleTextSaved();
        m_ui.setEditorFileName(m_ruleFileName);
        m_ui.closeSaveDialog();
    } else if (m_mode == LabMode::SaveDishDialog) {
        m_dishFileName = name;
        m_ui.closeSaveDialog();
    } else {
        m_field.fileName = name;
        m_ui.closeSaveDialog();
        m_ui.setFieldInCpu(m_field.fileName);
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
    bool loaded = false;
    switch (m_mode) {
    case LabMode::LoadRulesDialog:
        loaded = loadRuleFile(name);
        break;
    case LabMode::LoadFieldDialog:
        loaded = loadFieldFile(name);
        break;
    default:
        loaded = loadDishFile(name);
        break;
    }
    if (!loaded) {
        m_ui.showLoadError();
        return;
    }
    returnFromDialog();
}

bool Lab::loadRuleFile(const std::string& name)
{
    std::string text;
    if (!readTextFile(name, text) || text.empty())
        return false;
    m_ruleFileName = name;
    m_ruleText = text;
    markRuleTextSaved();
    // Loading does not compile: the dish keeps its rules until Compile.
    m_rulesCompiled = false;
    m_ui.closeLoadDialog();
    m_ui.loadIntoEditor(text, name);
    refreshRuleHighlights();
    return true;
}

bool Lab::loadFieldFile(const std::string& name)
{
    sf::Image picture;
    std::string error;
    if (!FieldImageFile::read(name, picture, error))
        return false;
    // The field is drawn as one texture; a driver may allow less than the
    // reader's limit.
    const unsigned largestTexture = sf::Texture::getMaximumSize();
    if (picture.getSize().x > largestTexture || picture.getSize().y > largestTexture)
        return false;
    m_field.loadImage(picture, name);
    m_ui.setFieldInCpu(m_field.fileName);
    m_ui.closeLoadDialog();
    return true;
}

bool Lab::saveFile(const std::string& name)
{
    if (m_saveTarget == ruleFiles) {
        if (name == "*.zvr" || name.size() < 5 || !endsWith(name, ".zvr"))
            return false;
        return writeFileAtomically(name, m_ruleText);
    }
    if (m_saveTarget == dishFiles) {
        const std::string extension = WorldSnapshot::extension;
        if (name.size() <= extension.size() || !endsWith(name, extension) || name == "*" + extension) {
            m_dishError = "a dish file name must end in " + extension;
            return false;
        }
        if (!WorldSnapshot::save(m_world, dishControls(), name, m_dishError)) {
            std::cout << "ZORVANE2d: " << m_dishError << std::endl;
            return false;
        }
        m_dishError.clear();
        return true;
    }
    if (name == "*.png" || name.size() < 5)
        return false;
    return m_field.saveToFile(name);
}

Lab::RuleTextRescue Lab::rescueUnsavedRuleText()
{
    // The text box, not ruleText: a change typed in the closing frame has
    // not reached ruleText yet, and Discard empties ruleText while the box
    // still shows what was typed. The marker is on from the first change
    // after a load or save until the next successful one.
    RuleTextRescue rescue;
    const std::string text = editorText();
    const auto marker = m_ui.gui.get("_ed_unsaved");
    if (text.empty() || !marker || !marker->isVisible())
        return rescue;
    rescue.needed = true;
    std::string refusal;
    for (const std::string& folder : recoveryFolders()) {
        std::string reason;
        // The process id keeps apart the files of two windows closed in the
        // same second; NewFile adds a suffix should even that name be taken.
        if (NewFile::write(folder, "unsaved-rules", "-" + std::to_string(::getpid()), "zvr.recovered",
                           std::time(nullptr), text, rescue.path, reason))
            break;
        rescue.path.clear();
        if (refusal.empty())
            refusal = reason;
    }
    if (rescue.path.empty())
        rescue.message = "the unsaved rule text could not be written to a recovery file (" + refusal + ")";
    else if (!refusal.empty())
        rescue.message = "the working directory refused the recovery file (" + refusal +
                         "); unsaved rule text written to " + rescue.path;
    else
        rescue.message = "unsaved rule text written to " + rescue.path;
    return rescue;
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

std::string Lab::keepUnsavedRuleText()
{
    const RuleTextRescue rescue = rescueUnsavedRuleText();
    if (rescue.needed)
        std::cout << "ZORVANE2d: " << rescue.message << std::endl;
    return rescue.path;
}
