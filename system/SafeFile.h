// Replacing a file without losing the old one when the write fails.
#pragma once

#include <sys/types.h>

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/Error.h"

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
// A new file gets its mode as any new file does, from the umask or the folder's default ACL.
// A replaced file's owner, group, permission bits and ACL go over to the new file before the
// rename; until then the new file is its owner's alone (0600), so that it is at no moment more
// open than the file it replaces. Owner and group are kept where this process may set them:
// both as root, the group alone for a user in that group. Where the kernel lets no process of
// this user set them (EPERM, or an id the user namespace does not map), the new file has the
// user's owner or group, as any file the user writes anew, and that is no error; set-user-ID
// then stays only with the owner kept, set-group-ID only with owner and group kept, and a
// group that had to change gets no more than the others had, in the mode and in the ACL.
// Other extended attributes are not carried over, and hard links to the replaced file keep
// the earlier contents, as with any editor that saves by renaming.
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
// Saves in several threads may share one.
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
    // for that folder, less those removed since; theirs while `held` keeps them locked.
    std::vector<std::string>& TemporariesIn(int fd, std::unique_lock<std::mutex>& held);

    std::mutex mutex_;  // guards every member below
    std::vector<Folder> folders_;
    std::vector<Error> failures_;
    std::map<std::pair<dev_t, ino_t>, std::vector<std::string>> temporaries_;
    std::vector<std::string> unlisted_;  // for a folder that cannot be told from others
};

}  // namespace vvgron
