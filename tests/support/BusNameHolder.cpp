// A stand-in program for the bus activation tests.  A bus daemon starts it through a service file;
// it checks that it was given exactly the one argument "-Embedding", takes the bus name
// Tobrin.ActivationProbe on the bus that started it, and keeps it until that bus goes away.  Any
// other start ends it with a non-zero status, so the activation fails.
#include <dbus/dbus.h>

#include <cstring>

int main(int argc, char** argv) {
    if (argc != 2 || std::strcmp(argv[1], "-Embedding") != 0)
        return 3;
    DBusError error;
    dbus_error_init(&error);
    DBusConnection* bus = dbus_bus_get(DBUS_BUS_STARTER, &error);
    if (!bus)
        return 4;
    if (dbus_bus_request_name(bus, "Tobrin.ActivationProbe", DBUS_NAME_FLAG_DO_NOT_QUEUE, &error) !=
        DBUS_REQUEST_NAME_REPLY_PRIMARY_OWNER)
        return 5;
    while (dbus_connection_read_write_dispatch(bus, -1)) {
    }
    return 0;
}
