// Frame-time benchmark of the window backend: a lit room of boxes with an interface,
// against a frame that only clears. Starts its own Xvfb when there is no display.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/lrmath.h"
#include "platform/resources.h"

using namespace lr;

namespace {

pid_t StartXvfb(std::string* display) {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    int devnull = open("/dev/null", O_WRONLY);
    if (devnull >= 0) dup2(devnull, 2);
    std::string fd = std::to_string(fds[1]);
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
           (char*)nullptr);
    _exit(127);
  }
  close(fds[1]);
  if (pid < 0) {
    close(fds[0]);
    return -1;
  }
  std::string num;
  pollfd pfd{fds[0], POLLIN, 0};
  char c;
  while (poll(&pfd, 1, 10000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n') num += c;
  close(fds[0]);
  if (num.empty()) {
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    return -1;
  }
  *display = ":" + num;
  return pid;
}

double MedianMs(Backend& b, const FrameDraw& f, Resources& res, int frames) {
  for (int i = 0; i < 20; ++i) b.Draw(f, res);  // warm-up: meshes, textures, glyphs
  std::vector<double> ms;
  for (int i = 0; i < frames; ++i) {
    auto t0 = std::chrono::steady_clock::now();
    b.Draw(f, res);
    auto t1 = std::chrono::steady_clock::now();
    ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
  }
  std::sort(ms.begin(), ms.end());
  return ms[ms.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  int frames = argc > 1 ? std::max(10, std::atoi(argv[1])) : 200;
  pid_t xvfb = -1;
  if (!std::getenv("DISPLAY")) {
    std::string display;
    xvfb = StartXvfb(&display);
    if (xvfb < 0) {
      std::fprintf(stderr, "bench_window: no display and Xvfb could not start\n");
      return 1;
    }
    setenv("DISPLAY", display.c_str(), 1);
  }
  int rc = 0;
  {
    const int W = 750, H = 1334;
    auto backend = MakeGlBackend();
    BackendConfig cfg;
    cfg.screenW = W;
    cfg.screenH = H;
    cfg.vsync = false;
    std::string why;
    if (!backend->Open(cfg, &why)) {
      std::fprintf(stderr, "bench_window: %s\n", why.c_str());
      rc = 1;
    } else {
      Resources res(".");
      FrameDraw clear;
      clear.screenW = W;
      clear.screenH = H;

      FrameDraw room = clear;
      room.cameraPos = {0, 1.6f, -4};
      room.view = ViewLH(room.cameraPos, EulerToQuat({15, 0, 0}));
      room.proj = PerspectiveLH(60, float(W) / H, 0.1f, 100);
      for (int i = 0; i < 4; ++i) {
        DrawLight l;
        l.position = {-3.0f + 2.0f * i, 2.5f, 2.0f};
        l.range = 8;
        room.lights.push_back(l);
      }
      std::vector<Renderer> boxes(100);
      for (int i = 0; i < 100; ++i) {
        boxes[i].prim = Prim::Box;
        boxes[i].size = {0.4f, 0.4f, 0.4f};
        boxes[i].material.color = {0.3f + 0.007f * i, 0.5f, 0.9f - 0.007f * i, 1};
        mat4 m = glm::translate(mat4(1.0f), {-2.25f + 0.5f * (i % 10), 0.2f, 0.5f * (i / 10)});
        room.opaque.push_back({&boxes[i], m});
      }
      for (int i = 0; i < 12; ++i) {
        DrawUI r;
        r.x = 20.0f + 60 * (i % 6);
        r.y = 1100.0f + 80 * (i / 6);
        r.w = r.h = 50;
        r.cornerRadius = 10;
        r.color = {1, 1, 1, 0.8f};
        room.ui.push_back(r);
      }
      for (int i = 0; i < 3; ++i) {
        DrawUI t;
        t.kind = DrawUI::Text;
        t.x = 20;
        t.y = 40.0f + 60 * i;
        t.w = 710;
        t.h = 50;
        t.text = "Station log " + std::to_string(i + 1) + ": ステーション";
        t.color = {1, 1, 1, 1};
        room.ui.push_back(t);
      }
      double c = MedianMs(*backend, clear, res, frames);
      double r = MedianMs(*backend, room, res, frames);
      std::printf("bench_window %dx%d, %d frames each, median frame time\n", W, H, frames);
      std::printf("  clear only:                    %8.3f ms\n", c);
      std::printf("  100 lit boxes + 12 rects + 3 texts: %8.3f ms\n", r);
      backend->Close();
    }
  }
  if (xvfb > 0) {
    kill(xvfb, SIGTERM);
    waitpid(xvfb, nullptr, 0);
  }
  return rc;
}
