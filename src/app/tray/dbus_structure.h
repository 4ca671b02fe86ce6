#pragma once
// A D-Bus structure "(...)" written and read field by field, in order, for the QDBusArgument
// operators of the tray's types.

#include <QDBusArgument>

namespace kel::app {

template <typename... Fields>
QDBusArgument& writeStructure(QDBusArgument& out, const Fields&... fields)
{
    out.beginStructure();
    (out << ... << fields);
    out.endStructure();
    return out;
}

template <typename... Fields>
const QDBusArgument& readStructure(const QDBusArgument& in, Fields&... fields)
{
    in.beginStructure();
    (in >> ... >> fields);
    in.endStructure();
    return in;
}

} // namespace kel::app
