#include "model/file_replacement.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <functional>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <glib.h>
#include <glib/gstdio.h>
#include <glibmm/ustring.h>

#include "common/c_resource.h"
#include "common/i18n.h"

namespace velkaro {
namespace {

constexpr const char* TEMP_MARK = ".velkaro-";
constexpr size_t SUFFIX_LENGTH = 6;
constexpr int NAME_TRIES = 100;
// As many links as the system follows in one path.
constexpr int MAX_LINK_HOPS = 40;

std::string error_text(int err)
{
  return g_strerror(err);
}

std::string random_suffix()
{
  static constexpr char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::string suffix;
  for (size_t i = 0; i < SUFFIX_LENGTH; ++i)
    suffix += letters[g_random_int_range(0, sizeof letters - 1)];
  return suffix;
}

// The temporary names of target's saves begin with this: "." and the
// target's name before TEMP_MARK, where the folder takes a name that long;
// else the target's name cut (between characters) so that the temporary
// name is no longer than the target's own, which fits wherever the target
// fits. The same target always gives the same prefix (clear_leftovers()
// knows the names by it).
std::string temp_prefix(const std::string& target)
{
  const GCharPtr base(g_path_get_basename(target.c_str()));
  const GCharPtr dir(g_path_get_dirname(target.c_str()));
  std::string name = base.get();
  const size_t added = 1 + std::strlen(TEMP_MARK) + SUFFIX_LENGTH;
  const long name_max = pathconf(dir.get(), _PC_NAME_MAX);
  const size_t longest = name_max > 0 ? static_cast<size_t>(name_max) : NAME_MAX;
  const size_t path = std::strlen(dir.get()) + 1 + name.size() + added;
  if (name.size() + added > longest || path >= PATH_MAX) {
    size_t keep = name.size() > added ? name.size() - added : 0;
    while (keep > 0 && (static_cast<unsigned char>(name[keep]) & 0xc0) == 0x80)
      --keep;
    name.resize(keep);
  }
  return "." + name + TEMP_MARK;
}

// Why no file may be made in the folder dir (the replacement's temporary
// file, or a new file): "" where one may.
std::string why_no_files_in(const std::string& dir)
{
  if (access(dir.c_str(), W_OK) == 0)
    return "";
  if (errno == EACCES || errno == EPERM)
    return Glib::ustring::compose(_("you may not write in the folder %1"), dir);
  if (errno == EROFS)
    return Glib::ustring::compose(_("the folder %1 is on a read-only disk"), dir);
  return error_text(errno);
}

// Why nothing may be made at target, which stat() did not find with err:
// "" where a new file may be made in dir.
std::string why_not_there(const std::string& target, const std::string& dir, int err)
{
  if (err == ENOENT || err == ENOTDIR) {
    struct stat info {};
    if (stat(dir.c_str(), &info) != 0)
      return Glib::ustring::compose(_("the folder %1 does not exist"), dir);
    if (!S_ISDIR(info.st_mode))
      return Glib::ustring::compose(_("%1 is not a folder"), dir);
    // A link that leads nowhere is made where it leads; a missing file in
    // a folder that is there, in that folder.
    return why_no_files_in(dir);
  }
  if (err == EACCES)
    return Glib::ustring::compose(_("you may not open the folder %1"), dir);
  if (err == ELOOP)
    return Glib::ustring::compose(_("%1 is a ring of symbolic links"), target);
  if (err == ENAMETOOLONG)
    return _("the name is too long");
  return error_text(err);
}

// Why the existing file of info at target may not be replaced: "" where
// it may.
std::string why_not_writable(const std::string& target, const struct stat& info)
{
  if (S_ISDIR(info.st_mode))
    return _("it is a folder");
  if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode))
    return _("it is a device, not a file");
  if (S_ISFIFO(info.st_mode))
    return _("it is a pipe (FIFO), not a file");
  if (!S_ISREG(info.st_mode))
    return _("it is not a regular file");
  // A file that someone made read-only for everyone is not replaced
  // behind their back, whoever saves.
  if ((info.st_mode & 0222) == 0)
    return _("the file is read-only");
  if (access(target.c_str(), W_OK) != 0) {
    if (errno == EACCES || errno == EPERM)
      return _("you may not write to the file");
    if (errno == EROFS)
      return _("the file is on a read-only disk");
    return error_text(errno);
  }
  return "";
}

void sync_dir(const std::string& dir)
{
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0)
    return;
  (void)fsync(fd);
  close(fd);
}

} // namespace

ModelFileReplacement::ModelFileReplacement(std::string target) : m_target(std::move(target))
{
  const GCharPtr dir(g_path_get_dirname(m_target.c_str()));
  m_dir = dir.get();
  m_prefix = temp_prefix(m_target);
}

ModelFileReplacement::~ModelFileReplacement()
{
  if (!m_temp.empty())
    (void)g_unlink(m_temp.c_str());
  if (m_fd >= 0)
    close(m_fd);
}

std::string ModelFileReplacement::file_behind(const std::string& path)
{
  std::string at = path;
  for (int hop = 0; hop < MAX_LINK_HOPS; ++hop) {
    struct stat info {};
    if (lstat(at.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
      return at;
    if (const CPtr<char, free> resolved(realpath(at.c_str(), nullptr)); resolved)
      return resolved.get();
    // A link to a file that is not there yet: the file is made where the
    // link leads, as a shell's redirection makes it, and the link stays.
    const GCharPtr to(g_file_read_link(at.c_str(), nullptr));
    if (!to)
      return path;
    if (g_path_is_absolute(to.get())) {
      at = to.get();
    } else {
      const GCharPtr dir(g_path_get_dirname(at.c_str()));
      const GCharPtr joined(g_build_filename(dir.get(), to.get(), nullptr));
      at = joined.get();
    }
  }
  // A ring of links: stat() refuses the path itself.
  return path;
}

bool ModelFileReplacement::may_replace(const std::string& target, struct stat& info, bool& exists,
                                       std::string& error)
{
  const GCharPtr dir(g_path_get_dirname(target.c_str()));
  exists = stat(target.c_str(), &info) == 0;
  if (!exists) {
    error = why_not_there(target, dir.get(), errno);
    return error.empty();
  }
  error = why_not_writable(target, info);
  if (error.empty())
    error = why_no_files_in(dir.get());
  return error.empty();
}

ModelFileReplacement::Target ModelFileReplacement::target_of(const std::string& path, const std::string& own,
                                                             std::string& why)
{
  const std::string target = file_behind(path);
  struct stat info {};
  bool exists = false;
  if (!may_replace(target, info, exists, why))
    return Target::refused;
  if (!exists)
    return Target::new_file;
  struct stat own_info {};
  if (!own.empty() && stat(own.c_str(), &own_info) == 0 && own_info.st_dev == info.st_dev &&
      own_info.st_ino == info.st_ino)
    return Target::own_file;
  return Target::other_file;
}

void ModelFileReplacement::clear_leftovers(const std::string& target)
{
  const GCharPtr dir_name(g_path_get_dirname(target.c_str()));
  const std::string prefix = temp_prefix(target);
  const CPtr<DIR, closedir> dir(opendir(dir_name.get()));
  if (!dir)
    return;
  const int dir_fd = dirfd(dir.get());
  while (const dirent* entry = readdir(dir.get())) {
    const std::string name = entry->d_name;
    if (name.size() != prefix.size() + SUFFIX_LENGTH || name.compare(0, prefix.size(), prefix) != 0)
      continue;
    const int fd = openat(dir_fd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
      continue;
    struct stat info {};
    // A writer that still lives holds its lock; a killed one held it no more.
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0) {
      g_debug("file: removing %s, left by a save that did not finish", name.c_str());
      (void)unlinkat(dir_fd, name.c_str(), 0);
    }
    close(fd);
  }
}

bool ModelFileReplacement::open(mode_t mode, std::string& error)
{
  if (!open_unnamed(mode) && !open_named(mode, error))
    return false;
  if (flock(m_fd, LOCK_EX | LOCK_NB) != 0)
    g_debug("file: the temporary file of %s cannot be locked: %s", m_target.c_str(),
            g_strerror(errno));
  return true;
}

bool ModelFileReplacement::open_over_target(mode_t new_mode, std::string& error)
{
  if (!may_replace(m_target, m_replaced, m_replaced_exists, error))
    return false;
  clear_leftovers(m_target);
  if (!open(m_replaced_exists ? 0600 : new_mode, error))
    return false;
  if (m_replaced_exists)
    (void)fchmod(m_fd, m_replaced.st_mode & 07777);
  return true;
}

bool ModelFileReplacement::sync(std::string& error)
{
  if (fsync(m_fd) != 0 && errno != EINVAL && errno != EROFS) {
    error = error_text(errno);
    return false;
  }
  return true;
}

bool ModelFileReplacement::open_unnamed(mode_t mode)
{
#ifdef O_TMPFILE
  m_fd = ::open(m_dir.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
  return m_fd >= 0;
#else
  (void)mode;
  return false;
#endif
}

bool ModelFileReplacement::take_free_name(const std::function<bool(const std::string& path)>& make,
                                          std::string& error)
{
  for (int i = 0; i < NAME_TRIES; ++i) {
    const std::string path = m_dir + G_DIR_SEPARATOR_S + m_prefix + random_suffix();
    if (make(path)) {
      m_temp = path;
      return true;
    }
    if (errno != EEXIST)
      break;
  }
  error = error_text(errno);
  return false;
}

bool ModelFileReplacement::open_named(mode_t mode, std::string& error)
{
  return take_free_name(
    [this, mode](const std::string& path) {
      m_fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
      return m_fd >= 0;
    },
    error);
}

int ModelFileReplacement::dup_fd(std::string& error) const
{
  const int fd = fcntl(m_fd, F_DUPFD_CLOEXEC, 0);
  if (fd < 0)
    error = error_text(errno);
  return fd;
}

bool ModelFileReplacement::name(std::string& error)
{
  if (!m_temp.empty())
    return true;
  const std::string self = "/proc/self/fd/" + std::to_string(m_fd);
  return take_free_name(
    [this, &self](const std::string& path) {
      // Through /proc any user may link the file; without /proc only a
      // privileged one.
      return linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0 ||
             (errno == ENOENT && linkat(m_fd, "", AT_FDCWD, path.c_str(), AT_EMPTY_PATH) == 0);
    },
    error);
}

bool ModelFileReplacement::replace(std::string& error)
{
  if (!rename_over(m_temp, m_target, error))
    return false;
  committed();
  return true;
}

bool ModelFileReplacement::rename_over(const std::string& temp, const std::string& target, std::string& error)
{
  if (g_rename(temp.c_str(), target.c_str()) != 0) {
    error = error_text(errno);
    return false;
  }
  // The new name is on the disk only once the directory is.
  const GCharPtr dir(g_path_get_dirname(target.c_str()));
  sync_dir(dir.get());
  return true;
}

} // namespace velkaro
