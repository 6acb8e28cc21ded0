// Whole-file replacement through a synced temporary file and a rename.
#include "platform/replace_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <filesystem>
#include <set>
#include <utility>
#include <vector>

namespace {

bool WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

constexpr std::string_view kTempMark = ".tmp";

std::string TempSuffix(unsigned n) {
  return std::string(kTempMark) + std::to_string(::getpid()) + "-" + std::to_string(n);
}

// A decimal number as std::to_string writes it (no sign, no leading zero),
// within int; -1 for anything else.
long long CanonicalNumber(std::string_view text) {
  if (text.empty() || text.size() > 10 || (text[0] == '0' && text.size() > 1)) return -1;
  long long value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return -1;
    value = value * 10 + (c - '0');
  }
  return value <= INT_MAX ? value : -1;
}

// The process of a temporary file's name, or 0 when the name is no such
// file's; the target's name goes to `target`.
pid_t TempFileProcess(std::string_view name, std::string_view* target) {
  const size_t mark = name.rfind(kTempMark);
  if (mark == std::string_view::npos || mark == 0) return 0;
  const std::string_view rest = name.substr(mark + kTempMark.size());
  const size_t dash = rest.find('-');
  if (dash == std::string_view::npos) return 0;
  const long long pid = CanonicalNumber(rest.substr(0, dash));
  if (pid <= 0 || CanonicalNumber(rest.substr(dash + 1)) < 0) return 0;
  *target = name.substr(0, mark);
  return static_cast<pid_t>(pid);
}

// Whether the permission bits of a file allow this process's user to write
// it, read as the kernel reads them for a user without the superuser's
// override: the owner's bits for the owner, the group's for a member of its
// group, the others' for everyone else. The superuser gets the same answer
// as anyone else in its place, so a file frozen read-only stays frozen.
bool WriteAllowedByMode(const struct stat& st) {
  if (st.st_uid == ::geteuid()) return (st.st_mode & S_IWUSR) != 0;
  bool member = st.st_gid == ::getegid();
  if (!member) {
    const int count = ::getgroups(0, nullptr);
    std::vector<gid_t> groups(count > 0 ? static_cast<size_t>(count) : 0);
    const int got = count > 0 ? ::getgroups(count, groups.data()) : 0;
    for (int i = 0; i < got && !member; ++i) member = groups[static_cast<size_t>(i)] == st.st_gid;
  }
  return (st.st_mode & (member ? S_IWGRP : S_IWOTH)) != 0;
}

// Only a process that certainly no longer exists counts as gone; one of
// another user (EPERM) still runs.
bool ProcessGone(pid_t pid) { return pid != ::getpid() && ::kill(pid, 0) != 0 && errno == ESRCH; }

}  // namespace

ReplaceFileResult ReplaceFileContents(const std::string& target, std::string_view bytes) {
  // The mode of what a link points at (a device, another user's file) is
  // not the old file's own: only a regular file passes its mode on, and only
  // a regular file can refuse to be replaced.
  struct stat st {};
  const bool regular = ::lstat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode);
  if (regular && !WriteAllowedByMode(st)) return {ReplaceFileResult::Replace, EACCES};

  static std::atomic<unsigned> counter{0};
  std::string temp;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temp = target + TempSuffix(counter++);
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) return {ReplaceFileResult::Create, errno};
  }
  if (fd < 0) return {ReplaceFileResult::Create, EEXIST};

  if (regular) (void)::fchmod(fd, st.st_mode & 07777);
  ReplaceFileResult result;
  if (!WriteAll(fd, bytes) || ::fsync(fd) != 0) result = {ReplaceFileResult::Write, errno};
  if (::close(fd) != 0 && result) result = {ReplaceFileResult::Write, errno};
  if (result && ::rename(temp.c_str(), target.c_str()) != 0) result = {ReplaceFileResult::Replace, errno};
  if (!result) ::unlink(temp.c_str());
  return result;
}

namespace {

// Removes the leftovers in `folder` whose target name `isTarget` accepts;
// each symbolic link there that `isTarget` accepts goes to `linked`.
int RemoveStaleIn(const std::string& folder, const std::function<bool(std::string_view)>& isTarget,
                  std::vector<std::string>* linked) {
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return 0;
  const int dirFd = ::dirfd(dir);
  int removed = 0;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    struct stat st {};
    std::string_view target;
    const pid_t pid = TempFileProcess(name, &target);
    if (pid == 0) {
      if (linked != nullptr && isTarget(name) &&
          ::fstatat(dirFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode))
        linked->push_back(folder + "/" + std::string(name));
      continue;
    }
    if (!isTarget(target) || !ProcessGone(pid)) continue;
    if (::fstatat(dirFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) continue;
    if (::unlinkat(dirFd, entry->d_name, 0) == 0) ++removed;
  }
  ::closedir(dir);
  return removed;
}

}  // namespace

int RemoveStaleReplaceFiles(const std::string& folder,
                            const std::function<bool(std::string_view)>& isTarget) {
  std::vector<std::string> links;
  int removed = RemoveStaleIn(folder, isTarget, &links);
  // The INI layer saves a linked file beside the link's final target, under
  // the target's name: look there too, for that one name.
  std::set<std::pair<std::string, std::string>> visited;
  for (const std::string& link : links) {
    std::error_code ec;
    const std::filesystem::path target = std::filesystem::canonical(link, ec);
    if (ec) continue;  // a dangling link: its saves replace the link itself
    const std::string name = target.filename().string();
    if (!visited.emplace(target.parent_path().string(), name).second) continue;
    removed += RemoveStaleIn(
        target.parent_path().string(), [&](std::string_view n) { return n == name; }, nullptr);
  }
  return removed;
}
