// The results of the desktop portal's answer to a Screenshot request, as QtDBus hands them over
// (a map of names to values of any type): they name a picture file of this machine, by an
// absolute path that the system reads as a whole, or nothing at all.
//
// The input is taken apart into such a map: per entry a byte that chooses the name ("uri" mostly)
// and a byte that chooses the value's type, each text or list preceded by its length in one byte.
#include "wayland/portal_screenshot.h"

#include "fuzz_input.h"

#include <QByteArray>
#include <QDBusVariant>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>

namespace {

QString textFrom(kel::fuzz::Input& input)
{
    const auto text = input.take(input.byte());
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QVariantMap mapFrom(kel::fuzz::Input& input, int depth);

QVariant valueFrom(kel::fuzz::Input& input, int depth)
{
    switch (input.byte() % 8) {
    case 0: return textFrom(input);
    case 1: {
        const auto bytes = input.take(input.byte());
        return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
    }
    case 2: return static_cast<uint>(input.byte());
    case 3: return input.byte() % 2 == 1;
    case 4: {
        QStringList list;
        for (int n = input.byte() % 4; n > 0; --n)
            list << textFrom(input);
        return list;
    }
    case 5: return depth < 3 ? QVariant(mapFrom(input, depth + 1)) : QVariant();
    case 6: return depth < 3 ? QVariant::fromValue(QDBusVariant(valueFrom(input, depth + 1))) : QVariant();
    default: return {};
    }
}

QVariantMap mapFrom(kel::fuzz::Input& input, int depth)
{
    QVariantMap map;
    for (int n = depth == 0 ? 16 : input.byte() % 4; n > 0 && !input.rest().empty(); --n) {
        const std::uint8_t name = input.byte();
        const QString key = name % 4 == 3 ? textFrom(input) : QStringLiteral("uri");
        map.insert(key, valueFrom(input, depth));
    }
    return map;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    kel::fuzz::Input input(data, size);
    const QVariantMap results = mapFrom(input, 0);
    try {
        const QString path = kel::wayland::screenshotFileOf(results);
        if (!path.startsWith(QLatin1Char('/')) || path.contains(QChar(u'\0')))
            std::abort();
    } catch (const std::runtime_error&) {
        // no picture file named
    }
    return 0;
}
