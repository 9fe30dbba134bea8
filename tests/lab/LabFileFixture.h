#pragma once

#include "LabFixture.h"
#include "support/FileSizeLimit.h"

#include "gui/EditBox.h"
#include "gui/TextBox.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>

// The Lab as in LabTest, working in a fresh empty folder of its own (the
// dialogs list and write the working directory), with helpers for the rule
// editor and the file dialogs.
class LabFileTest : public LabTest {
protected:
    void SetUp() override
    {
        // The form's theme image is read from the starting folder.
        LabTest::SetUp();
        char pattern[] = "/tmp/zorvane-lab-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        folder = pattern;
        previousFolder = std::filesystem::current_path();
        std::filesystem::current_path(folder);
    }

    void TearDown() override
    {
        if (!previousFolder.empty())
            std::filesystem::current_path(previousFolder);
        std::error_code ignored;
        if (!folder.empty())
            std::filesystem::remove_all(folder, ignored);
    }

    // The editor's text replaced as a paste would: the text box changes and
    // says so within one frame.
    void setEditorText(const std::string& text)
    {
        frame({}, [&] {
            auto editor = formOf(ui).get<gui::TextBox>("_ed_TextBox");
            editor->setText(text);
            editor->emit("TextChanged");
        });
    }

    void setEditBox(const std::string& name, const std::string& text)
    {
        formOf(ui).get<gui::EditBox>(name)->setText(text);
    }

    // Types a name into the open save dialog and presses its Save button.
    void saveAs(const std::string& name)
    {
        setEditBox("_sd_editBox", name);
        clickOn("_sd_saveButton");
    }

    void loadFrom(const std::string& name)
    {
        setEditBox("_ld_EditBox", name);
        clickOn("_ld_loadButton");
    }

    bool visible(const std::string& name) { return formOf(ui).get(name)->isVisible(); }

    std::string errorText() { return formOf(ui).get<gui::TextBox>("_ed_errorTextBox")->getText(); }

    static std::string fileText(const std::string& name)
    {
        std::ifstream file(name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }

    static void writeFile(const std::string& name, const std::string& contents)
    {
        std::ofstream(name, std::ios::binary) << contents;
    }

    // Names of the entries in the working folder.
    std::set<std::string> folderEntries() const
    {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            names.insert(entry.path().filename().string());
        return names;
    }

    std::filesystem::path folder;
    std::filesystem::path previousFolder;
};
