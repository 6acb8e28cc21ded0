// Replacing a file's whole content so that a crash, a full disk or a failed
// write never leaves it torn: the bytes go to a new file beside the target,
// which is synced and then renamed over it.
#pragma once

#include <functional>
#include <string>
#include <string_view>

struct ReplaceFileResult {
  enum Stage { None, Create, Write, Replace };
  Stage failed = None;  // the step that failed
  int error = 0;        // its errno
  explicit operator bool() const { return failed == None; }
};

// Writes `bytes` to `target`. The new file keeps the old one's permission
// bits when the old one is a regular file; in place of anything else (a
// symbolic link is replaced, never followed) it gets the bits of any new file
// (0666 less the umask). A regular file whose permission bits do not let this
// process's user write it (the owner's bits for its owner, the group's for
// its group, else the others'; the superuser is held to the same bits) is
// not replaced: the result is {Replace, EACCES}. On failure the old file is
// untouched and nothing is left beside it.
ReplaceFileResult ReplaceFileContents(const std::string& target, std::string_view bytes);

// A process killed between creating its temporary file and the rename leaves
// "<target name>.tmp<pid>-<n>" behind. Removes from `folder` each such
// regular file whose target name `isTarget` accepts and whose process <pid>
// no longer runs; nothing else (no other name, no link, no folder, no file of
// a running process). The INI layer saves through a symbolic link, beside
// its final target and under the target's name: for each link in `folder`
// whose name `isTarget` accepts, the same is done beside its final target,
// for the target's own name only.
// Returns how many were removed.
int RemoveStaleReplaceFiles(const std::string& folder, const std::function<bool(std::string_view)>& isTarget);
