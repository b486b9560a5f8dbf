#pragma once

#include <QHostAddress>
#include <QList>
#include <QPair>
#include <QString>

// The addresses a network service answers: single addresses and subnets
// ("192.168.1.20, 192.168.2.0/24, fd00::/8"). An empty list admits the loopback
// addresses only, so that a service nobody configured serves no other computer.
class PeerAllowList
{
public:
    PeerAllowList() : PeerAllowList(loopbackOnly()) {}
    // Throws std::invalid_argument naming the entry that is neither an address
    // nor a subnet.
    static PeerAllowList parse(const QString& text);

    bool allows(const QHostAddress& peer) const;

private:
    using Subnet = QPair<QHostAddress, int>;
    explicit PeerAllowList(QList<Subnet> subnets) : m_subnets(std::move(subnets)) {}
    static QList<Subnet> loopbackOnly();

    QList<Subnet> m_subnets;
};
