/*
 * Checks an address and hands it to the browser. OpenURL goes on only when IsOpenableUrl accepts
 * the text, then calls the opener set through SetUrlOpener or, if there is none, starts xdg-open
 * as a child process and waits for it. With xdg-open, success means that it exited with status 0.
 */
#include "platform/services/Application.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstring>

#include "platform/services/Log.h"

extern char** environ;

namespace starvane {
namespace {
std::function<bool(const std::string&)>& Opener() {
  static std::function<bool(const std::string&)> opener;
  return opener;
}

bool SpawnXdgOpen(const std::string& url) {
  pid_t pid = 0;
  char arg0[] = "xdg-open";
  // argv takes writable char pointers, which the const url cannot give.
  std::string copy = url;
  char* argv[] = {arg0, copy.data(), nullptr};
  if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) return false;
  // xdg-open hands the address to the browser and returns quickly.
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
}  // namespace

bool Application::IsOpenableUrl(std::string_view url) {
  auto starts = [&](std::string_view p) { return url.substr(0, p.size()) == p; };
  // A page shipped with the game (the privacy policy): only an existing .html file by its
  // absolute path.
  if (starts("file:///")) {
    struct stat st {};
    const std::string path(url.substr(7));
    const bool html = path.size() > 5 && path.compare(path.size() - 5, 5, ".html") == 0;
    if (!html || path.find("/../") != std::string::npos || stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
      return false;
  } else if (!(starts("https://") || starts("http://") || starts("market://") || starts("itms-apps://"))) {
    return false;
  }
  // Where char is signed, bytes from 0x80 up are negative; without the cast they would count as
  // control characters.
  for (char c : url)
    if (static_cast<unsigned char>(c) < 0x21 || c == 0x7f) return false;  // no spaces or control characters
  return true;
}

bool Application::OpenURL(std::string_view url) {
  const std::string u(url);
  if (!IsOpenableUrl(url)) {
    Log::Write("refused to open address: ", u);
    return false;
  }
  if (Opener()) return Opener()(u);
  const bool ok = SpawnXdgOpen(u);
  if (!ok) Log::Write("could not open address: ", u);
  return ok;
}

void Application::SetUrlOpener(std::function<bool(const std::string&)> opener) { Opener() = std::move(opener); }

}  // namespace starvane
