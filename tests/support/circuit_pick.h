#pragma once
// A power circuit picked in the project tree as the user picks it for the symbols put down
// next. Only the tests of the whole program include this.
#include "plan/model/circuit_store.h"
#include "plan/ui/circuit_commands.h"
#include "plan/ui/project_tree.h"
#include "shell/core/options.h"
#include "support/user_input.h"

#include <gtest/gtest.h>

// The power circuit `circuit` given the ID `id`, which a label beside its symbols shows, and
// its node clicked in the project tree: the symbols put down next join it.
inline void PickCircuitWithId(const QString &circuit, const QString &id)
{
    ASSERT_GE(GetCircuitIndex(4, circuit), 0);
    AddCircuitIdTextBoxOption = 1;
    ChangeCircuitId(4, circuit, id);
    QTreeWidgetItem *node = FindCircuitTreeNode(4, circuit);
    ASSERT_TRUE(node);
    node->parent()->setExpanded(true);
    ClickTreeItem(ProjectTree(), node);
}
