#pragma once
// The date edit: a QDateEdit with a calendar pop-up, "yyyy-MM-dd", that can also be left empty
// (an optional date not given is stored as NULL).
#include <QDateEdit>
#include <QVariant>

namespace ui {

class DateEdit : public QDateEdit {
    Q_OBJECT
public:
    explicit DateEdit(QWidget* parent = nullptr);
    void setNullable(bool on);
    bool isNull() const;
    void setNull();
    // QDate, or an invalid QVariant when empty; bound as "yyyy-MM-dd 00:00:00" or NULL.
    QVariant dbValue() const;
    void setDbValue(const QVariant& v);
private:
    bool m_nullable = false;
};

} // namespace ui
