/*
 * Registers itself as the main list host for its lifetime and records every request in public
 * fields that tests read and set directly. Refill rebuilds the listing from the folder on disk.
 * SelectAndShow only accepts a caption already in that listing, so a test lists the folder, or
 * fills listed, before selecting.
 */
#pragma once
// A main window stand-in for the other windows: a folder, its listed files
// (every plain file, sorted), a selection, its masks, and what was asked of it.

#include "app/common/main_list_host.h"

#include <algorithm>
#include <filesystem>

namespace lumeno::test {

class FakeMainListHost : public TMainListHost {
public:
    explicit FakeMainListHost(std::string Folder = "") : folder(std::move(Folder)) { SetMainListHost(this); }
    // Unregistering sets nullptr, so the registration never points at a destroyed fake.
    ~FakeMainListHost() override { SetMainListHost(nullptr); }

    std::string Folder() const override { return folder; }
    std::string Mask() const override { return mask; }
    std::string ListMask() const override { return listMask; }
    std::vector<std::string> ListCaptions() const override { return listed; }
    std::vector<std::string> SelectedCaptions() const override { return selected; }
    void Refill() override
    {
        ++refills;
        listed.clear();
        // With an error code, a missing or unreadable folder, the empty default included, leaves
        // the listing empty instead of throwing.
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
            if (entry.is_regular_file())
                listed.push_back(entry.path().filename().string());
        std::sort(listed.begin(), listed.end());
    }
    void Update1Click() override
    {
        ++updates;
        // Counts as an update and also as a refill, so refills rises by one here too.
        Refill();
    }
    bool SelectAndShow(const std::string& Caption) override
    {
        if (std::find(listed.begin(), listed.end(), Caption) == listed.end())
            return false;
        selected = {Caption};
        shown.push_back(Caption);
        return true;
    }
    void FolderChanged(const std::string& Folder) override { changedFolders.push_back(Folder); }
    void ShowSheetCreator() override { ++sheetShown; }

    std::string folder;
    std::string mask = "*.jpg;*.gif;*.bmp;*.png";
    std::string listMask = "*.jpg;*.bmp;*.png;";
    std::vector<std::string> listed;
    std::vector<std::string> selected;
    std::vector<std::string> shown;
    std::vector<std::string> changedFolders;
    int refills = 0;
    int updates = 0;
    int sheetShown = 0;
};

} // namespace lumeno::test
