/*
 * Parses a comma-separated list of addresses and CIDR subnets into address and prefix pairs, then
 * tests peers against them. parse checks each entry and throws on the first bad one; a list with
 * no entries falls back to the loopback pair from loopbackOnly.
 */
#include "mobile/peerallowlist.h"

#include <QCoreApplication>
#include <optional>
#include <stdexcept>

namespace
{

// "address" or "address/prefix length", an IPv4 address with all four parts
// (the short forms read "10" as 0.0.0.10, or as 10.0.0.0/8 in a subnet).
std::optional<QPair<QHostAddress, int>> subnetOf(const QString& entry)
{
    const qsizetype slash = entry.indexOf(u'/');
    const QString written = slash < 0 ? entry : entry.left(slash);
    const QHostAddress address(written);
    const bool isV4 = address.protocol() == QAbstractSocket::IPv4Protocol;
    // "10" and "10.1" are refused for lacking three dots, while "fd00::1" passes with no such
    // check.
    if (address.isNull() || (isV4 && written.count(u'.') != 3))
        return std::nullopt;
    const int width = isV4 ? 32 : 128;
    if (slash < 0)
        return QPair{address, width};
    bool ok = false;
    const int prefix = entry.mid(slash + 1).toInt(&ok);
    if (!ok || prefix < 0 || prefix > width)
        return std::nullopt;
    return QPair{address, prefix};
}

} // namespace

QList<PeerAllowList::Subnet> PeerAllowList::loopbackOnly()
{
    return {{QHostAddress(QStringLiteral("127.0.0.0")), 8},
            {QHostAddress(QHostAddress::LocalHostIPv6), 128}};
}

PeerAllowList PeerAllowList::parse(const QString& text)
{
    QList<Subnet> subnets;
    for (const QString& part : text.split(u',', Qt::SkipEmptyParts)) {
        const QString entry = part.trimmed();
        // SkipEmptyParts drops ",,", but " , " trims to an empty entry, which is skipped here.
        if (entry.isEmpty())
            continue;
        const std::optional<Subnet> subnet = subnetOf(entry);
        if (!subnet)
            throw std::invalid_argument(
                QCoreApplication::translate("PdaPrint",
                                            "\"%1\" in the allowed peers is neither an address "
                                            "nor a subnet such as 192.168.1.0/24.")
                    .arg(entry)
                    .toStdString());
        subnets << *subnet;
    }
    // A text of only blanks and commas thus admits loopback only, like an empty one.
    return subnets.isEmpty() ? PeerAllowList() : PeerAllowList(subnets);
}

bool PeerAllowList::allows(const QHostAddress& peer) const
{
    // A server listening on every address sees IPv4 peers as ::ffff:a.b.c.d.
    bool isV4 = false;
    const quint32 v4 = peer.toIPv4Address(&isV4);
    const QHostAddress address = isV4 ? QHostAddress(v4) : peer;
    for (const Subnet& subnet : m_subnets)
        if (address.isInSubnet(subnet))
            return true;
    return false;
}
