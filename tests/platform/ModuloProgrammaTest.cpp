// SPDX-License-Identifier: GPL-3.0-or-later
#include "mail/ClientSmtp.h"
#include "mail/Portachiavi.h"
#include "mail/rete/ModuloRete.h"
#include "platform/ModuloProgramma.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

// The network module of the build is found and gives its entry points; a module or an
// entry point that is not there gives nothing, and says which.
TEST(ModuloProgramma, TrovaIlModuloDiReteENomina)
{
    QString motivo;
    EXPECT_NE(ModuloProgramma::funzione(ModuloRete::kNome, ModuloRete::kClientSmtp, motivo), nullptr)
        << motivo.toStdString();
    EXPECT_NE(ModuloProgramma::funzione(ModuloRete::kNome, ModuloRete::kPortachiavi, motivo), nullptr)
        << motivo.toStdString();

    motivo.clear();
    EXPECT_EQ(ModuloProgramma::funzione(ModuloRete::kNome, "velbora_nessuna_funzione", motivo), nullptr);
    EXPECT_TRUE(motivo.contains(QStringLiteral("velbora_nessuna_funzione"))) << motivo.toStdString();

    motivo.clear();
    EXPECT_EQ(ModuloProgramma::funzione(QStringLiteral("velbora-nessun-modulo"), ModuloRete::kClientSmtp, motivo),
              nullptr);
    EXPECT_TRUE(motivo.contains(QStringLiteral("velbora-nessun-modulo"))) << motivo.toStdString();
}

// What the program makes through the module is the network's client: asked to connect to
// nothing, it fails as a client does, later and through the event loop.
TEST(ModuloProgramma, IlClientDelModuloParla)
{
    const std::unique_ptr<ClientSmtp> client = ClientSmtp::crea();
    ASSERT_TRUE(client);
    EXPECT_TRUE(client->inherits("ClientSmtpRete"));
    EXPECT_FALSE(client->connesso());
    client->Host = QStringLiteral("127.0.0.1");
    client->Port = QStringLiteral("0");
    QSignalSpy fatto(client.get(), &ClientSmtp::RequestDone);
    client->Open();
    EXPECT_TRUE(fatto.isEmpty());
    ASSERT_TRUE(fatto.wait(5000));
    EXPECT_EQ(fatto.at(0).at(1).toInt(), ClientSmtp::kErroreConnessione);
    EXPECT_TRUE(Portachiavi::diSistema());
}
