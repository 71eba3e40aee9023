#pragma once
// The branch choice of the statistics windows whose rows carry a branch (门店): "全部门店"
// first and chosen by default, then every branch booked so far. A salon of one shop sees
// neither the choice nor the column.
#include "db/connection.h"
#include "stats/memberstats.h"
#include "ui/dbgrid.h"
#include "ui/widgets.h"

#include <QComboBox>
#include <QLabel>

namespace stats {

class BranchChoice {
public:
    BranchChoice(QWidget* parent, const QRect& labelRect, const QRect& boxRect, const char* labelName = "LabelBranch",
                 const char* boxName = "ComboBoxBranch")
        : label(ui::label(parent, labelName, QStringLiteral("门店："), labelRect)),
          box(ui::dropDown(parent, boxName, boxRect))
    {
        label->hide();
        box->hide();
    }

    // Reads the branches again, keeping the one chosen while it is still there.
    void refill(db::Connection& c)
    {
        const QString kept = chosen();
        m_branches = branches(c);
        box->clear();
        box->addItem(QStringLiteral("全部门店"));
        box->addItems(m_branches);
        box->setCurrentIndex(qMax(0, box->findText(kept)));
        label->setVisible(!m_branches.isEmpty());
        box->setVisible(!m_branches.isEmpty());
    }

    // With branches the filter row moves up by `lift` to make room for the branch row under
    // it; back in its place without. Call after refill.
    void makeRoom(std::initializer_list<QWidget*> row, int lift) const
    {
        for (QWidget* w : row) {
            if (!w->property("homeY").isValid()) w->setProperty("homeY", w->y());
            w->move(w->x(), w->property("homeY").toInt() - (shown() ? lift : 0));
        }
    }

    bool shown() const { return !m_branches.isEmpty(); }
    // '' for all branches.
    QString chosen() const { return box->currentIndex() <= 0 ? QString() : box->currentText(); }

    // The grid's 门店 column only where there are branches.
    void showColumn(ui::DBGrid* grid, const db::Dataset& ds) const
    {
        const int col = ds.fieldIndex(QStringLiteral("门店"));
        if (col >= 0 && m_branches.isEmpty()) grid->hideColumnAt(col);
    }

    QLabel* label;
    QComboBox* box;

private:
    QStringList m_branches;
};

} // namespace stats
