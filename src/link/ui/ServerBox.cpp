/*
 * Builds the Server group box: a base-port choice, a listening-address choice and two buttons, of
 * which the controller keeps exactly one visible.
 */
#include "link/ui/ServerBox.h"

#include "app/ui/FormBuilder.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace lgx::link::ui {

using app::ui::captionRow;
using app::ui::comboWith;
using app::ui::named;

ServerBox::ServerBox(QWidget* parent) : QGroupBox(QStringLiteral("Server"), parent) {
    setObjectName(QStringLiteral("grbServer"));
    auto* server = new QVBoxLayout(this);
    QStringList bases;
    // Ten base ports, 20000 to 29000 in steps of 1000.
    for (int p = 20000; p <= 29000; p += 1000)
        bases << QString::number(p);
    cbbPortList = comboWith(QStringLiteral("cbbPortList"), this, bases, QStringLiteral("20000"));
    cbbIPList = comboWith(QStringLiteral("cbbIPList"), this, {}, {}, false);
    btnServerClosed =
        named<QPushButton>(QStringLiteral("btnServerClosed"), this, QStringLiteral("서버 중지"));
    btnServerOpened =
        named<QPushButton>(QStringLiteral("btnServerOpened"), this, QStringLiteral("Sever 실행"));
    // Starts hidden so only btnServerClosed shows; its click starts the server, and once it is
    // running the controller swaps the two, showing btnServerOpened, whose click stops it.
    btnServerOpened->setVisible(false);
    btnServerOpened->setStyleSheet(QStringLiteral("background-color: #80ff80;"));
    server->addWidget(captionRow(this, QStringLiteral("Port"), cbbPortList));
    server->addWidget(captionRow(this, QStringLiteral("IP"), cbbIPList));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnServerClosed);
    buttons->addWidget(btnServerOpened);
    server->addLayout(buttons);
}

} // namespace lgx::link::ui
