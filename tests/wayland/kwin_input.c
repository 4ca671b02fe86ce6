/* kel_kwin_input: key presses and clicks into KWin (Plasma 5.27) through its org_kde_kwin_fake_input protocol.
   Usage: kel_kwin_input ACTION...   (WAYLAND_DISPLAY / XDG_RUNTIME_DIR of the session in the environment)
     abs:X,Y          move the pointer to X,Y (logical pixels)
     click | rclick   press and release the left | right button;  down | up: left button only
     key:C[+C...]     press the Linux key codes C together, release in reverse order
                      (Print 99, Left Alt 56, Return 28, Escape 1, Ctrl 29, Shift 42, Tab 15)
     type:TEXT        type letters, digits, space - / . _
     sleep:MS         wait
   Build (packages libwayland-dev plasma-wayland-protocols):
     wayland-scanner client-header /usr/share/plasma-wayland-protocols/fake-input.xml fake-input-client.h
     wayland-scanner private-code  /usr/share/plasma-wayland-protocols/fake-input.xml fake-input.c
     cc -O2 -o kwin-input kwin-input.c fake-input.c -lwayland-client
   KWin offers the interface only to a program named, by full path, in a desktop entry with
   X-KDE-Wayland-Interfaces=org_kde_kwin_fake_input found in $XDG_DATA_DIRS/applications (kde-session.sh
   writes one when KWIN_INPUT=PATH is set); otherwise this prints "not offered" and exits 2.
   Keys go through KWin's normal input path: global shortcuts (kglobalaccel) fire as for a real keyboard. */
#include <wayland-client.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>
#include "fake-input-client.h"
static struct org_kde_kwin_fake_input *fi;
static void reg(void *d, struct wl_registry *r, uint32_t name, const char *iface, uint32_t v) {
    if (!strcmp(iface, "org_kde_kwin_fake_input")) fi = wl_registry_bind(r, name, &org_kde_kwin_fake_input_interface, v < 4 ? v : 4);
}
static void rem(void *d, struct wl_registry *r, uint32_t n) {}
static const struct wl_registry_listener rl = {reg, rem};

static int code_of(char ch, int *shift) {
    static const char *letters = "abcdefghijklmnopqrstuvwxyz";
    static const int lc[] = {30,48,46,32,18,33,34,35,23,36,37,38,50,49,24,25,16,19,31,20,22,47,17,45,21,44};
    *shift = 0;
    if (ch >= 'A' && ch <= 'Z') { *shift = 1; ch = ch - 'A' + 'a'; }
    for (int i = 0; i < 26; i++) if (letters[i] == ch) return lc[i];
    if (ch >= '1' && ch <= '9') return ch - '1' + 2;
    switch (ch) { case '0': return 11; case '-': return 12; case ' ': return 57; case '/': return 53; case '.': return 52; case '_': *shift = 1; return 12; }
    return 0;
}
int main(int argc, char **argv) {
    struct wl_display *dpy = wl_display_connect(NULL);
    if (!dpy) { fprintf(stderr, "no wayland display\n"); return 1; }
    struct wl_registry *r = wl_display_get_registry(dpy);
    wl_registry_add_listener(r, &rl, NULL);
    wl_display_roundtrip(dpy);
    if (!fi) { fprintf(stderr, "org_kde_kwin_fake_input not offered to this client\n"); return 2; }
    org_kde_kwin_fake_input_authenticate(fi, "kwin-input", "test input");
    wl_display_roundtrip(dpy);
    for (int i = 1; i < argc; i++) {
        char *a = argv[i];
        if (!strncmp(a, "abs:", 4)) { double x, y; sscanf(a + 4, "%lf,%lf", &x, &y);
            org_kde_kwin_fake_input_pointer_motion_absolute(fi, wl_fixed_from_double(x), wl_fixed_from_double(y)); }
        else if (!strcmp(a, "click") || !strcmp(a, "rclick")) { int btn = a[0] == 0x72 ? 0x111 : 0x110; org_kde_kwin_fake_input_button(fi, btn, 1); wl_display_flush(dpy); usleep(50000);
            org_kde_kwin_fake_input_button(fi, btn, 0); }
        else if (!strncmp(a, "key:", 4)) { int codes[8], n = 0; char *s = strdup(a + 4), *t = strtok(s, "+");
            while (t && n < 8) { codes[n++] = atoi(t); t = strtok(NULL, "+"); }
            for (int k = 0; k < n; k++) { org_kde_kwin_fake_input_keyboard_key(fi, codes[k], 1); wl_display_flush(dpy); usleep(30000); }
            for (int k = n - 1; k >= 0; k--) { org_kde_kwin_fake_input_keyboard_key(fi, codes[k], 0); wl_display_flush(dpy); usleep(30000); } }
        else if (!strcmp(a, "down")) { org_kde_kwin_fake_input_button(fi, 0x110, 1); } else if (!strcmp(a, "up")) { org_kde_kwin_fake_input_button(fi, 0x110, 0); } else if (!strncmp(a, "type:", 5)) { for (char *c = a + 5; *c; c++) { int sh, k = code_of(*c, &sh); if (!k) continue;
            if (sh) org_kde_kwin_fake_input_keyboard_key(fi, 42, 1);
            org_kde_kwin_fake_input_keyboard_key(fi, k, 1); wl_display_flush(dpy); usleep(15000);
            org_kde_kwin_fake_input_keyboard_key(fi, k, 0); if (sh) org_kde_kwin_fake_input_keyboard_key(fi, 42, 0); wl_display_roundtrip(dpy); usleep(15000); } }
        else if (!strncmp(a, "sleep:", 6)) { wl_display_flush(dpy); usleep(atoi(a + 6) * 1000); }
        wl_display_roundtrip(dpy); usleep(100000);
    }
    wl_display_roundtrip(dpy);
    wl_display_disconnect(dpy);
    return 0;
}
