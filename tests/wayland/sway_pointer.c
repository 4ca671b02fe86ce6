/* kel_sway_pointer: a pointer for a headless sway, which has no input device of its own (its seat
   then offers clients no wl_pointer at all, and `swaymsg seat - cursor` moves nothing that a
   client sees). Creates one virtual pointer (zwlr_virtual_pointer_v1) and moves it as real motion.
   Usage: kel_sway_pointer ACTION...     or     kel_sway_pointer -    (one line of actions at a time
   from stdin, "ok" on stdout after each; the pointer lives until stdin closes, so that clients
   started meanwhile find it there)
     abs:X,Y        move to X,Y (logical pixels of the whole output layout)
     down | up      press | release the left button
     click | rclick press and release the left | right button
   WAYLAND_DISPLAY and XDG_RUNTIME_DIR of the session in the environment. */
#include "wlr-virtual-pointer-client.h"
#include "xdg-output-client.h"

#include <linux/input-event-codes.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <wayland-client.h>

enum { MaxOutputs = 16 };

/* An output's logical rectangle in the layout, as xdg-output tells it. */
struct output {
    int32_t x, y, width, height;
};

static struct zwlr_virtual_pointer_manager_v1* manager;
static struct zxdg_output_manager_v1* outputManager;
static struct wl_seat* seat;
static struct wl_output* wlOutputs[MaxOutputs];
static struct output outputs[MaxOutputs];
static int outputCount;

static void logicalPosition(void* data, struct zxdg_output_v1* proxy, int32_t x, int32_t y)
{
    struct output* out = data;
    (void)proxy;
    out->x = x;
    out->y = y;
}

static void logicalSize(void* data, struct zxdg_output_v1* proxy, int32_t width, int32_t height)
{
    struct output* out = data;
    (void)proxy;
    out->width = width;
    out->height = height;
}

static void outputDone(void* data, struct zxdg_output_v1* proxy) { (void)data, (void)proxy; }
static void outputName(void* data, struct zxdg_output_v1* proxy, const char* name)
{
    (void)data, (void)proxy, (void)name;
}

static const struct zxdg_output_v1_listener outputListener = {logicalPosition, logicalSize, outputDone, outputName,
                                                              outputName};

static void watchOutput(int index)
{
    zxdg_output_v1_add_listener(zxdg_output_manager_v1_get_xdg_output(outputManager, wlOutputs[index]), &outputListener,
                                &outputs[index]);
}

static void global(void* data, struct wl_registry* registry, uint32_t name, const char* interface, uint32_t version)
{
    (void)data, (void)version;
    if (strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0)
        manager = wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1);
    else if (strcmp(interface, wl_seat_interface.name) == 0 && seat == NULL)
        seat = wl_registry_bind(registry, name, &wl_seat_interface, 1);
    else if (strcmp(interface, zxdg_output_manager_v1_interface.name) == 0)
        outputManager = wl_registry_bind(registry, name, &zxdg_output_manager_v1_interface, 2);
    else if (strcmp(interface, wl_output_interface.name) == 0 && outputCount < MaxOutputs) {
        wlOutputs[outputCount] = wl_registry_bind(registry, name, &wl_output_interface, 1);
        if (outputManager != NULL) /* an output added later */
            watchOutput(outputCount);
        ++outputCount;
    }
}

static void globalRemove(void* data, struct wl_registry* registry, uint32_t name)
{
    (void)data, (void)registry, (void)name;
}

static const struct wl_registry_listener registryListener = {global, globalRemove};

static uint32_t nowMs(void)
{
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (uint32_t)(now.tv_sec * 1000 + now.tv_nsec / 1000000);
}

/* Absolute motion is given as a fraction of the layout's box: the outputs' logical rectangles. */
static int layoutBox(int32_t* left, int32_t* top, int32_t* right, int32_t* bottom)
{
    if (outputCount == 0)
        return 0;
    *left = *top = INT32_MAX;
    *right = *bottom = INT32_MIN;
    for (int i = 0; i < outputCount; ++i) {
        const struct output* out = &outputs[i];
        if (out->x < *left)
            *left = out->x;
        if (out->y < *top)
            *top = out->y;
        if (out->x + out->width > *right)
            *right = out->x + out->width;
        if (out->y + out->height > *bottom)
            *bottom = out->y + out->height;
    }
    return *right > *left && *bottom > *top;
}

static void button(struct zwlr_virtual_pointer_v1* pointer, uint32_t code, enum wl_pointer_button_state state)
{
    zwlr_virtual_pointer_v1_button(pointer, nowMs(), code, state);
    zwlr_virtual_pointer_v1_frame(pointer);
}

/* Returns 0 when the action was understood and sent. */
static int perform(struct wl_display* display, struct zwlr_virtual_pointer_v1* pointer, const char* action)
{
    double x, y;
    int32_t left, top, right, bottom;
    if (sscanf(action, "abs:%lf,%lf", &x, &y) == 2) {
        /* outputs added or scaled since the last action: their global, then their xdg-output */
        wl_display_roundtrip(display);
        wl_display_roundtrip(display);
        if (!layoutBox(&left, &top, &right, &bottom) || x < left || y < top || x >= right || y >= bottom) {
            fprintf(stderr, "kel_sway_pointer: %s lies outside the outputs\n", action);
            return 1;
        }
        zwlr_virtual_pointer_v1_motion_absolute(pointer, nowMs(), (uint32_t)(x - left), (uint32_t)(y - top),
                                                (uint32_t)(right - left), (uint32_t)(bottom - top));
        zwlr_virtual_pointer_v1_frame(pointer);
    } else if (strcmp(action, "down") == 0 || strcmp(action, "up") == 0) {
        button(pointer, BTN_LEFT,
               action[0] == 'd' ? WL_POINTER_BUTTON_STATE_PRESSED : WL_POINTER_BUTTON_STATE_RELEASED);
    } else if (strcmp(action, "click") == 0 || strcmp(action, "rclick") == 0) {
        const uint32_t code = action[0] == 'r' ? BTN_RIGHT : BTN_LEFT;
        button(pointer, code, WL_POINTER_BUTTON_STATE_PRESSED);
        wl_display_roundtrip(display);
        button(pointer, code, WL_POINTER_BUTTON_STATE_RELEASED);
    } else {
        fprintf(stderr, "kel_sway_pointer: unknown action %s\n", action);
        return 1;
    }
    /* sway has taken the event before the next one is sent: clients see them in this order. */
    wl_display_roundtrip(display);
    return 0;
}

static int performLine(struct wl_display* display, struct zwlr_virtual_pointer_v1* pointer, char* line)
{
    int failed = 0;
    for (char* action = strtok(line, " \t\n"); action != NULL; action = strtok(NULL, " \t\n"))
        failed |= perform(display, pointer, action);
    return failed;
}

int main(int argc, char** argv)
{
    struct wl_display* display = wl_display_connect(NULL);
    if (display == NULL) {
        fprintf(stderr, "kel_sway_pointer: no Wayland display\n");
        return 1;
    }
    struct wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registryListener, NULL);
    wl_display_roundtrip(display);
    if (manager == NULL || outputManager == NULL) {
        fprintf(stderr, "kel_sway_pointer: the compositor offers no virtual pointer or no xdg-output\n");
        return 2;
    }
    for (int i = 0; i < outputCount; ++i)
        watchOutput(i);
    struct zwlr_virtual_pointer_v1* pointer = zwlr_virtual_pointer_manager_v1_create_virtual_pointer(manager, seat);
    wl_display_roundtrip(display);

    int failed = 0;
    if (argc == 2 && strcmp(argv[1], "-") == 0) {
        char line[4096];
        while (fgets(line, sizeof line, stdin) != NULL) {
            const int lineFailed = performLine(display, pointer, line);
            failed |= lineFailed;
            printf("%s\n", lineFailed ? "failed" : "ok");
            fflush(stdout);
        }
    } else {
        for (int i = 1; i < argc; ++i)
            failed |= perform(display, pointer, argv[i]);
    }
    zwlr_virtual_pointer_v1_destroy(pointer);
    wl_display_roundtrip(display);
    wl_display_disconnect(display);
    return failed;
}
