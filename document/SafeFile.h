// Replacing a file without losing the old one when the write fails.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Error.h"

namespace vvgron {

// Writes `bytes` to an unnamed file in the target's folder, flushes it to disk, names it and
// renames it over `path`, so that a save killed at any point leaves no temporary behind (a
// named temporary, removed on failure, where the file system has no unnamed files). A
// symbolic link at `path` stays and the file it names is written, even where that file does
// not exist yet; a loop of links is an error, and so is a link in a folder that every user
// may write and only owners may rename in (such as /tmp) that belongs neither to the folder's
// owner nor to this user, as the kernel's fs.protected_symlinks would refuse it. An existing
// file that the user may not write is refused as writing into it would be. On failure before
// the rename an existing file at `path` is left untouched; every error names the file and the
// system's reason, and a failure after the rename (syncing the folder) says that the file has
// been replaced.
//
// With `pending` the folder is not synced here but handed to `pending`, which syncs it once
// for every file replaced in it: the file's own data is still synced before its rename, so
// the file is the earlier or the complete new one even after a crash; only the moment that
// the rename survives a crash moves to pending->SyncAll().
class PendingFolderSyncs;
std::optional<Error> ReplaceFileContents(const std::string& path, std::string_view bytes,
                                         PendingFolderSyncs* pending = nullptr);

// Folders in which files have been replaced whose renames are not yet synced to disk, each
// held open once however many files were replaced in it.
class PendingFolderSyncs {
public:
    PendingFolderSyncs() = default;
    PendingFolderSyncs(const PendingFolderSyncs&) = delete;
    PendingFolderSyncs& operator=(const PendingFolderSyncs&) = delete;
    // Syncs what is still pending without a word; call SyncAll to learn of failures.
    ~PendingFolderSyncs();

    // Syncs every pending folder and forgets it. Returns one error for each folder that could
    // not be synced (here or earlier, when too many folders were pending at once), naming the
    // folder and saying that its files have been replaced.
    std::vector<Error> SyncAll();

private:
    friend std::optional<Error> ReplaceFileContents(const std::string&, std::string_view,
                                                    PendingFolderSyncs*);
    struct Folder {
        dev_t device;
        ino_t inode;
        int fd;
        std::string path;
    };
    // Takes over `fd`, an open folder at `path`, unless that folder is pending already.
    void Add(int fd, const std::string& path);
    void Sync(const Folder& folder);

    std::vector<Folder> folders_;
    std::vector<Error> failures_;
};

}  // namespace vvgron
