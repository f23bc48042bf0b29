/* tarn2-xwait: times a window from outside, as a user sees it.
 *
 *   map    --title S [--timeout SEC] [--kill] -- CMD ARGS...
 *          forks CMD; prints mapped= (ms until a top-level window whose name
 *          holds S is mapped) and painted= (ms until its first damage after
 *          that), and pid=.
 *   idle   --title S --quiet MS [--timeout SEC] [-- CMD ARGS...]
 *          runs CMD (if any) and waits; prints last= (ms until the last
 *          damage on the window before MS ms passed without any), events=,
 *          and start_real= (the wall clock at time zero, in seconds, for
 *          lining the times up with other logs).
 *   resize --title S --size WxH --quiet MS [--timeout SEC]
 *          resizes the window and waits as idle does.
 *
 * Damage (the XDamage extension) is what the server was asked to draw, so
 * "painted" and "idle" mean pixels changed on screen, not events handled.
 */
#define _GNU_SOURCE
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static double now_ms(void) {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

static double real_s(void) {
  struct timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  return ts.tv_sec + ts.tv_nsec / 1e9;
}

/* The program being timed: a run given up on must not leave it running. */
static pid_t child = 0;

static void die(const char* what) {
  fprintf(stderr, "tarn2-xwait: %s\n", what);
  if (child > 0) {
    kill(child, SIGKILL);
    waitpid(child, NULL, 0);
  }
  exit(2);
}

static int ignore_errors(Display* d, XErrorEvent* e) {
  (void)d;
  (void)e;
  return 0; /* windows come and go while we look at them */
}

/* The window's title, UTF-8 first; the caller frees it. */
static char* window_name(Display* d, Window w) {
  static Atom net_wm_name, utf8;
  if (!net_wm_name) {
    net_wm_name = XInternAtom(d, "_NET_WM_NAME", False);
    utf8 = XInternAtom(d, "UTF8_STRING", False);
  }
  Atom type;
  int format;
  unsigned long n, after;
  unsigned char* data = NULL;
  if (XGetWindowProperty(d, w, net_wm_name, 0, 1024, False, utf8, &type, &format, &n, &after, &data) == Success &&
      data) {
    if (n > 0) return (char*)data;
    XFree(data);
  }
  char* name = NULL;
  if (XFetchName(d, w, &name) && name) return name;
  return NULL;
}

static int name_matches(Display* d, Window w, const char* title) {
  char* name = window_name(d, w);
  int ok = name && strstr(name, title) != NULL;
  if (name) XFree(name);
  return ok;
}

/* A client window with the title among the children of root and of the
 * window manager's frames. */
static Window find_window(Display* d, const char* title) {
  Window root = DefaultRootWindow(d), r, p, *kids = NULL;
  unsigned n = 0;
  Window found = None;
  if (!XQueryTree(d, root, &r, &p, &kids, &n)) return None;
  for (unsigned i = 0; i < n && !found; ++i) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, kids[i], &a) || a.map_state != IsViewable) continue;
    if (name_matches(d, kids[i], title)) {
      found = kids[i];
      break;
    }
    Window *inner = NULL, r2, p2;
    unsigned m = 0;
    if (XQueryTree(d, kids[i], &r2, &p2, &inner, &m)) {
      for (unsigned j = 0; j < m && !found; ++j)
        if (name_matches(d, inner[j], title)) found = inner[j];
      if (inner) XFree(inner);
    }
  }
  if (kids) XFree(kids);
  return found;
}

/* Waits for the next X event up to deadline (ms, monotonic); 0 on timeout. */
static int next_event(Display* d, XEvent* ev, double deadline) {
  while (!XPending(d)) {
    const double left = deadline - now_ms();
    if (left <= 0) return 0;
    struct pollfd pfd = {ConnectionNumber(d), POLLIN, 0};
    const int timeout = left < 1 ? 1 : (int)left;
    if (poll(&pfd, 1, timeout) < 0 && errno != EINTR) die("poll failed");
  }
  XNextEvent(d, ev);
  return 1;
}

static pid_t spawn(char** argv) {
  const pid_t pid = fork();
  if (pid < 0) die("fork failed");
  if (pid == 0) {
    execvp(argv[0], argv);
    perror("tarn2-xwait: exec");
    _exit(127);
  }
  return pid;
}

/* Counts damage on w until quiet ms pass without any; start is time zero. */
static void wait_idle(Display* d, int damage_event, Damage dmg, double start, double start_real, double quiet,
                      double timeout) {
  double last = -1, since = now_ms();
  long events = 0;
  const double hard = start + timeout;
  for (;;) {
    XEvent ev;
    const double deadline = since + quiet < hard ? since + quiet : hard;
    if (!next_event(d, &ev, deadline)) break;
    if (ev.type == damage_event + XDamageNotify) {
      XDamageSubtract(d, dmg, None, None);
      last = now_ms() - start;
      since = now_ms();
      ++events;
    }
  }
  if (now_ms() >= hard) fprintf(stderr, "tarn2-xwait: still drawing after %.0f s\n", timeout / 1e3);
  printf("last=%.2f\nevents=%ld\nstart_real=%.6f\n", last < 0 ? 0 : last, events, start_real);
}

int main(int argc, char** argv) {
  if (argc < 2) die("usage: tarn2-xwait map|idle|resize --title S ...");
  const char* mode = argv[1];
  const char* title = NULL;
  double quiet = 300, timeout = 60e3;
  int kill_after = 0, w = 0, h = 0;
  char** cmd = NULL;
  for (int i = 2; i < argc; ++i) {
    if (!strcmp(argv[i], "--")) {
      cmd = argv + i + 1;
      break;
    }
    if (!strcmp(argv[i], "--kill")) {
      kill_after = 1;
      continue;
    }
    if (i + 1 >= argc) die("option without a value");
    if (!strcmp(argv[i], "--title"))
      title = argv[++i];
    else if (!strcmp(argv[i], "--quiet"))
      quiet = atof(argv[++i]);
    else if (!strcmp(argv[i], "--timeout"))
      timeout = atof(argv[++i]) * 1e3;
    else if (!strcmp(argv[i], "--size")) {
      if (sscanf(argv[++i], "%dx%d", &w, &h) != 2 || w <= 0 || h <= 0) die("--size wants WxH");
    } else
      die("unknown option");
  }
  if (!title) die("--title is required");

  Display* d = XOpenDisplay(NULL);
  if (!d) die("cannot open the display");
  XSetErrorHandler(ignore_errors);
  int damage_event, damage_error;
  if (!XDamageQueryExtension(d, &damage_event, &damage_error)) die("the X server has no Damage extension");

  if (!strcmp(mode, "map")) {
    if (!cmd || !*cmd) die("map wants -- CMD");
    Window root = DefaultRootWindow(d);
    XSelectInput(d, root, SubstructureNotifyMask);
    XSync(d, False);
    const double start = now_ms();
    const pid_t pid = spawn(cmd);
    child = pid;
    Window target = None;
    Damage dmg = None;
    double mapped = -1, painted = -1;
    const double deadline = start + timeout;
    while (painted < 0) {
      XEvent ev;
      if (!next_event(d, &ev, deadline)) die("timed out waiting for the window");
      if (ev.type == CreateNotify && ev.xcreatewindow.parent == root) {
        /* Watch every new top-level window: it is mapped (and reparented) later. */
        XSelectInput(d, ev.xcreatewindow.window, StructureNotifyMask);
      } else if (ev.type == MapNotify && target == None && ev.xmap.window != root &&
                 name_matches(d, ev.xmap.window, title)) {
        target = ev.xmap.window;
        mapped = now_ms() - start;
        dmg = XDamageCreate(d, target, XDamageReportNonEmpty);
        /* What the server drew when mapping (the background) is not the
           program's paint: forget the damage seen so far. */
        XSync(d, False);
        XDamageSubtract(d, dmg, None, None);
        XSync(d, False);
        while (XCheckTypedEvent(d, damage_event + XDamageNotify, &ev)) {
        }
      } else if (dmg != None && ev.type == damage_event + XDamageNotify) {
        painted = now_ms() - start;
      }
    }
    printf("mapped=%.2f\npainted=%.2f\npid=%d\n", mapped, painted, (int)pid);
    fflush(stdout);
    XDamageDestroy(d, dmg);
    if (kill_after) {
      kill(pid, SIGTERM);
      waitpid(pid, NULL, 0);
    }
  } else if (!strcmp(mode, "idle") || !strcmp(mode, "resize")) {
    const Window target = find_window(d, title);
    if (target == None) die("no window with that title");
    /* Watching starts before the action, so its first damage is not missed. */
    Damage dmg = XDamageCreate(d, target, XDamageReportNonEmpty);
    XSync(d, False);
    double start, start_real;
    if (!strcmp(mode, "resize")) {
      if (w <= 0) die("resize wants --size WxH");
      start = now_ms();
      start_real = real_s();
      XResizeWindow(d, target, (unsigned)w, (unsigned)h);
      XFlush(d);
    } else {
      start = now_ms();
      start_real = real_s();
      if (cmd && *cmd) {
        const pid_t pid = spawn(cmd);
        waitpid(pid, NULL, 0);
      }
    }
    wait_idle(d, damage_event, dmg, start, start_real, quiet, timeout);
    XDamageDestroy(d, dmg);
  } else {
    die("mode is map, idle or resize");
  }
  XCloseDisplay(d);
  return 0;
}
