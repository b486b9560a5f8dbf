#pragma once

#include <QString>

class Connection;

// The options of an account book (its catalogue row) and this computer's default
// partners and warehouse, as read at login.
struct BookSettings {
    int intAccountNo = 0;
    QString strAccountName;
    QString strDBName;
    QString strDataPath;
    int intStorageCountType = 0;
    int intGetBillType = 0;
    int intOrderNoLength = 4;
    bool blnMinusStorage = false;
    bool blnUnderCostSale = false;
    bool blnDayAlarm = false;
    bool blnBirthAlarm = false;
    int intAlarmBeforeDay = 0;
    int intSGetPriceType = 0;
    int intBuyPriceType = 0;
    QString strOrgDptNo;
    bool blnPrintPreview = false;
    bool blnUseOA = false;
    QString strDefStoreNo;
    QString strDefClientNo;
    QString strDefSupplierNo;
};

// The operator logged in; empty before a login.
struct SessionUser {
    QString strUserNo;
    QString strUserCode;
    QString strUserName;

    bool isEmpty() const { return strUserNo.isEmpty(); }
};

// One operator's work on one account book: the connection every service runs
// on, the book's settings and the operator. Services take it from their caller;
// the program keeps one for its windows, and a thread that works on its own
// opens a connection and a session of its own.
struct Session {
    explicit Session(Connection& connection) : conn(connection) {}
    Session(Connection& connection, BookSettings settings, SessionUser operatorUser)
        : conn(connection), book(std::move(settings)), user(std::move(operatorUser))
    {
    }

    Connection& conn;
    BookSettings book;
    SessionUser user;
};
