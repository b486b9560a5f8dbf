#include "ui/framework/tdmfm.h"

#include "sql/connection.h"

TDMFM::TDMFM() : m_connection(new Connection(QStringLiteral("PADOConnetion1"))) {}

TDMFM::~TDMFM()
{
    delete m_connection;
}

TDMFM& TDMFM::instance()
{
    static TDMFM module;
    return module;
}

Connection& TDMFM::PADOConnetion1()
{
    return *m_connection;
}

Connection& mainConnection()
{
    return TDMFM::instance().PADOConnetion1();
}
