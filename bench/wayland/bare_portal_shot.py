#!/usr/bin/python3
# One bare Screenshot request to the desktop portal: prints the round trip in ms and removes the file.
import os, sys, time, dbus
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib
from urllib.parse import urlparse, unquote
DBusGMainLoop(set_as_default=True)
bus = dbus.SessionBus()
token = 'bare%d' % os.getpid()
sender = bus.get_unique_name()[1:].replace('.', '_')
path = '/org/freedesktop/portal/desktop/request/%s/%s' % (sender, token)
loop = GLib.MainLoop(); out = {}
def response(code, results):
    out['code'] = int(code); out['uri'] = str(results.get('uri', '')); out['t'] = time.monotonic(); loop.quit()
bus.add_signal_receiver(response, 'Response', 'org.freedesktop.portal.Request', None, path)
portal = bus.get_object('org.freedesktop.portal.Desktop', '/org/freedesktop/portal/desktop')
t0 = time.monotonic()
portal.Screenshot('', {'handle_token': token, 'interactive': False}, dbus_interface='org.freedesktop.portal.Screenshot')
GLib.timeout_add(30000, loop.quit); loop.run()
print('%d %.1f' % (out.get('code', -1), (out.get('t', t0) - t0) * 1000))
if out.get('uri'):
    f = unquote(urlparse(out['uri']).path)
    if len(sys.argv) > 1: os.replace(f, sys.argv[1])
    else: os.unlink(f)
