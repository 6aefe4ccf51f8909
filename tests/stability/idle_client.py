"""A small X client of the soak's own: one 200 x 150 window in the screen's
top-left corner (clear of the demo's, which sits centred), that accepts the
keyboard focus and reads and drops every event. Prints its window id, then
runs until it is stopped."""

import sys

from Xlib import X, Xutil, display


def main():
    dpy = display.Display()
    root = dpy.screen().root
    win = root.create_window(0, 0, 200, 150, 0, X.CopyFromParent, X.InputOutput, X.CopyFromParent,
                             background_pixel=dpy.screen().white_pixel,
                             event_mask=X.KeyPressMask | X.KeyReleaseMask | X.FocusChangeMask | X.ExposureMask |
                             X.StructureNotifyMask)
    win.set_wm_name("soak idle client")
    win.set_wm_hints(flags=Xutil.InputHint, input=1)
    win.map()
    # Focus can only move to a viewable window: report the id once mapped.
    while dpy.next_event().type != X.MapNotify:
        pass
    print(hex(win.id), flush=True)
    sys.stdout.close()
    while True:
        dpy.next_event()


if __name__ == "__main__":
    main()
