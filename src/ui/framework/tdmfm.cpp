/*
 * One instance, made on first use, owns the program's Connection and the Session built over it;
 * mainConnection() and mainSession() reach both through it.
 */
#include "ui/framework/tdmfm.h"

#include "book/session.h"
#include "sql/connection.h"

TDMFM::TDMFM()
    : m_connection(new Connection(QStringLiteral("PADOConnetion1"))),
      m_session(new Session(*m_connection))
{
}

TDMFM::~TDMFM()
{
    // The session was built on the connection, so it is deleted first.
    delete m_session;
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

Session& TDMFM::session()
{
    return *m_session;
}

Connection& mainConnection()
{
    return TDMFM::instance().PADOConnetion1();
}

Session& mainSession()
{
    return TDMFM::instance().session();
}
