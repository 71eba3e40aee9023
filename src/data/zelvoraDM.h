#pragma once
// The shared data module: the one connection and the named datasets every window uses.
#include "db/connection.h"
#include "db/dataset.h"

#include <QObject>

class TzelvoraDMForm : public QObject {
    Q_OBJECT
public:
    explicit TzelvoraDMForm(QObject* parent = nullptr);
    ~TzelvoraDMForm() override;

    // Opens data/zelva.mvd beside the program with the installation's database password.
    // Throws db::DbError with a message for the operator when that fails.
    void connect();
    // Closes every dataset and the connection (before the file is copied or replaced).
    void disconnect();
    bool connected() const { return mainADOC.isOpen(); }
    // A second connection to the same database, for long reads on another thread (one at a
    // time); opened at its first use and kept, since opening it costs the key's derivation.
    db::Connection& reader();
    // Every named dataset, in the order the module declares them.
    QList<db::Dataset*> datasets();
    db::Dataset* dataset(const QString& name);

signals:
    // A reader connection was opened (the benchmark follows its statements too).
    void readerOpened(db::Connection* reader);

public:

    db::Connection mainADOC;
    db::Connection readerADOC;
    db::Dataset ADOQ_change;
    db::Dataset ADODS_list;
    db::Dataset ADODS_czkdj;
    db::Dataset ADODS_gzqx;
    db::Dataset ADOQ_findsamery;
    db::Dataset ADODS_gzry;
    db::Dataset ADOQ_czqx;
    db::Dataset ADODS_yhfs;
    db::Dataset ADODS_jck;
    db::Dataset ADODS_splb;
    db::Dataset ADODS_dhsp;
    db::Dataset ADODS_spxx;
    db::Dataset ADODS_syxm;
    db::Dataset ADODS_xzxm;
    db::Dataset ADODS_txxm;
    db::Dataset ADODS_jfsz;
    db::Dataset ADODS_spxm;
    db::Dataset ADODS_jfsp;
    db::Dataset ADODS_listsplb;
    db::Dataset ADODS_ygxx;
    db::Dataset ADODS_hyxx;
    db::Dataset ADODS_zrhy;
    db::Dataset ADODS_xfhy;
    db::Dataset ADODS_xzxfsp;
    db::Dataset ADODS_tmpxfsp;
    db::Dataset ADODS_syyg;
    db::Dataset ADODS_tmptc;
    db::Dataset ADOQ_spjf;
    db::Dataset ADODS_listgk;
    db::Dataset ADOQ_xfsp;
    db::Dataset ADOQ_yhbh;
    db::Dataset ADOQ_jckxx;
    db::Dataset ADOQ_fwxm;
    db::Dataset ADODS_tmpjckxf;
    db::Dataset ADOQ_jfhsp;
    db::Dataset ADODS_tmpdhsp;
    db::Dataset ADOQ_xfmx;
    db::Dataset ADOQ_gzqd;
    db::Dataset ADODS_sjtx;
    db::Dataset ADODS_tmpsjtx;
    db::Dataset ADODS_mrtx;
    db::Dataset ADODS_hyqk;
    db::Dataset ADODS_csrqtj;
    db::Dataset ADODS_listhyxx;
    db::Dataset ADOQ_hyxfhzmx;
    db::Dataset ADODS_kcsptj;
    db::Dataset ADODS_ygtchz;
    db::Dataset ADODS_ygtcmx;
    db::Dataset ADOQ_findgzqx;
    db::Dataset ADODS_listspxx;
    db::Dataset ADODS_tmpygtc;
    db::Dataset ADOQ_spbhxx;
    db::Dataset ADOQ_hykhxx;
    db::Dataset ADOQ_czkbhxx;
    db::Dataset ADOQ_czkmcxx;
    db::Dataset ADOQ_hyxfhz;
    db::Dataset ADOQ_hyxfmx;
    db::Dataset ADOQ_hycz;
    db::Dataset ADOQ_spxfmx;
    db::Dataset ADOQ_dhsptj;
    db::Dataset ADOQ_spjth;
    db::Dataset ADOQ_ygtchzxx;
    db::Dataset ADOQ_hyxfph;
    db::Dataset ADOQ_spxfhz;
    db::Dataset ADOQ_zjls;      // 资金流水 of a day range
};

// The one instance, created before any window.
extern TzelvoraDMForm* zelvoraDMForm;
