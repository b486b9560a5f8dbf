#pragma once

#include <QString>

// The process-wide values set at start-up, account-book selection and login and
// read everywhere. One instance, reached through ctx().
struct Context {
    QString strConfigFile;
    QString strServerName;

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

    QString strUserNo;
    QString strUserCode;
    QString strUserName;

    int intAutoMode = 0;

    // Hand-over from one window to the next one it opens; applied once, then cleared.
    QString strOpenFilter;
    QString strOpenExplain;
    QString strOpenOrderNo;
    QString strPickedDeptNo;
    QString strPickedDeptName;

    void clearOperator();
};

Context& ctx();
