/* Preloaded by scripts/bench into the demo and into its minimal peer: ends the
 * process straight after its Nth window present (N from
 * MOSAIC_EXIT_AFTER_PRESENTS, default 1). A timer around exec then measures
 * exec to that frame being on screen, and the peak RSS at that point, with the
 * programs themselves unchanged. SDL's present returns once the X server has
 * taken the frame (it syncs with the server). */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

typedef struct SDL_Window SDL_Window;
typedef int (*UpdateFn)(SDL_Window*);

int SDL_UpdateWindowSurface(SDL_Window* window) {
  static UpdateFn real;
  static long presents, limit;
  if (!real) {
    /* POSIX's way to turn dlsym's object pointer into a function pointer. */
    *(void**)&real = dlsym(RTLD_NEXT, "SDL_UpdateWindowSurface");
    if (!real) {
      fputs("exit_after_present: SDL_UpdateWindowSurface not found\n", stderr);
      _exit(99);
    }
    const char* text = getenv("MOSAIC_EXIT_AFTER_PRESENTS");
    limit = text ? strtol(text, NULL, 10) : 1;
    if (limit < 1) limit = 1;
  }
  const int result = real(window);
  if (++presents >= limit) _exit(result == 0 ? 0 : 98);
  return result;
}
