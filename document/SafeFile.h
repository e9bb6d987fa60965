// Replacing a file without losing the old one when the write fails.
#pragma once

#include <sys/types.h>

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Error.h"

namespace vvgron {

// Writes `bytes` to an unnamed file in the target's folder, flushes it to disk, names it and
// renames it over `path`. A symbolic link at `path` stays and the file it names is written,
// even where that file does not exist yet; a loop of links is an error, and so is a link in a
// folder that every user may write and only owners may rename in (such as /tmp) that belongs
// neither to the folder's owner nor to this user, as the kernel's fs.protected_symlinks would
// refuse it. An existing file that the user may not write is refused as writing into it would
// be. On failure before the rename an existing file at `path` is left untouched; every error
// names the file and the system's reason, and a failure after the rename (syncing the folder)
// says that the file has been replaced.
//
// Between naming and renaming, the new file is ".NAME.vvgron-save-PID-XXXXXX" beside NAME
// (NAME cut to 200 bytes and marked with a hash when longer), named so from the start where
// the file system has no unnamed files; a failed save removes it. A save killed while the file
// has that name leaves it; the next save of NAME removes such a file when it is a regular file
// of this user or of NAME's owner (whom a save as root gives it) and no running process has
// the number PID, so that two processes saving the same file at once keep each other's.
//
// With `pending` the folder is not synced here but handed to `pending`, which syncs it once
// for every file replaced in it: the file's own data is still synced before its rename, so
// the file is the earlier or the complete new one even after a crash; only the moment that
// the rename survives a crash moves to pending->SyncAll().
class PendingFolderSyncs;
std::optional<Error> ReplaceFileContents(const std::string& path, std::string_view bytes,
                                         PendingFolderSyncs* pending = nullptr);

// Folders in which files have been replaced whose renames are not yet synced to disk, each
// held open once however many files were replaced in it; and the temporaries of killed saves
// found in each folder, listed at the first save there, so that a batch lists a folder once.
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
    // The names of temporaries of saves in the open folder `fd` as listed at the first call
    // for that folder, less those removed since.
    std::vector<std::string>& TemporariesIn(int fd);

    std::vector<Folder> folders_;
    std::vector<Error> failures_;
    std::map<std::pair<dev_t, ino_t>, std::vector<std::string>> temporaries_;
    std::vector<std::string> unlisted_;  // for a folder that cannot be told from others
};

}  // namespace vvgron
