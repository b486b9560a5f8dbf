#pragma once

#include "common/procedures.h"

#include <QList>
#include <QSet>
#include <QString>

class Connection;
struct Session;

// What the rights editor reads and writes: the module group tree, the rights an
// operator holds on a module, the choice rules and the save of granted rights
// (XTOPRight). Refusals are thrown as Refusal.

struct ModuleGroupNode {
    QString groupNo;
    QString groupName;
    QString autoCode;
    QList<ModuleGroupNode> children;
};

// The visible groups below `parentNo` ("0" for the top), recursively.
QList<ModuleGroupNode> LoadModuleGroups(Connection& conn, const QString& parentNo = "0");

// The right types the operator holds on the module; every offered one for a
// system operator.
QSet<QString> GrantedRightTypes(Connection& conn, const QString& userNo, int moduleId,
                                const QList<GroupRight>& offered);

// A right type offered on the module and whether it is chosen.
struct RightChoice {
    GroupRight right;
    bool chosen = false;
};

// Chooses or clears one right: choosing any right chooses the viewing right too;
// clearing the viewing right clears them all.
void SetRightChosen(QList<RightChoice>& rights, int index, bool chosen);

struct ModuleGrant {
    int moduleId = 0;
    QStringList rightTypeNos;
};

// Replaces the operator's rights on each of the given modules, in one
// transaction; other modules keep theirs. Only a system operator grants rights,
// and a system operator needs none.
void SaveOperatorRights(Session& s, const QString& userNo, const QList<ModuleGrant>& grants);
