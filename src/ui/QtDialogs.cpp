// The platform's own small modal dialogs: the message box and the input query.
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QMessageBox>

#include "ui/QtPlatform.h"

void QtPlatform::showMessage(const QString& text) {
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Piano"), text, QMessageBox::Ok);
    box.setObjectName(QStringLiteral("messageBox"));
    box.exec();
}

void QtPlatform::inputQuery(const QString& caption, const QStringList& prompts,
                            const QStringList& defaults,
                            std::function<void(int modalResult, const QStringList& values)> onClose) {
    QDialog dialog;
    dialog.setObjectName(QStringLiteral("inputQuery"));
    dialog.setWindowTitle(caption);
    auto* form = new QFormLayout(&dialog);
    QList<QLineEdit*> edits;
    for (qsizetype i = 0; i < prompts.size(); ++i) {
        auto* edit = new QLineEdit(i < defaults.size() ? defaults[i] : QString(), &dialog);
        edit->setObjectName(QStringLiteral("edValue%1").arg(i));
        form->addRow(prompts[i], edit);
        edits.append(edit);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    form->addRow(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    const int result = dialog.exec() == QDialog::Accepted ? 1 : 2;
    QStringList values;
    for (QLineEdit* edit : edits) values.append(edit->text());
    if (onClose) onClose(result, values);
}
