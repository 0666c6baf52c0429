// Another program holding an SQLite file's write lock, from a process of its own, until Release: a second copy
// of the game on the same data folder, or a backup tool.
#pragma once

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

class LockHolder {
 public:
  // `begin` is "BEGIN EXCLUSIVE" or "BEGIN IMMEDIATE".
  explicit LockHolder(const std::filesystem::path& file, const char* begin = "BEGIN EXCLUSIVE") {
    int ready[2], release[2];
    if (pipe2(ready, O_CLOEXEC) != 0 || pipe2(release, O_CLOEXEC) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(ready[0]);
      close(release[1]);
      sqlite3* db = nullptr;
      char locked = sqlite3_open(file.c_str(), &db) == SQLITE_OK &&
                    sqlite3_exec(db, begin, nullptr, nullptr, nullptr) == SQLITE_OK;
      if (write(ready[1], &locked, 1) != 1) _exit(1);
      char c;
      while (read(release[0], &c, 1) > 0) {
      }
      sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
      sqlite3_close(db);
      _exit(0);
    }
    close(ready[1]);
    close(release[0]);
    release_ = release[1];
    char locked = 0;
    locked_ = read(ready[0], &locked, 1) == 1 && locked;
    close(ready[0]);
  }
  ~LockHolder() { Release(); }
  LockHolder(const LockHolder&) = delete;
  LockHolder& operator=(const LockHolder&) = delete;

  bool Locked() const { return locked_; }
  void Release() {
    if (release_ < 0) return;
    close(release_);
    release_ = -1;
    waitpid(pid_, nullptr, 0);
  }

 private:
  pid_t pid_ = -1;
  int release_ = -1;
  bool locked_ = false;
};
