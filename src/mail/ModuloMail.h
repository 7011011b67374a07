#pragma once

class Velbora;

// The invoice e-mail: FormMailTo and FormServerSmtp (created at start-up in this order,
// living for the whole run) and the SMTP conversation.
class ModuloMail
{
public:
    // Creates the dialogs; never throws.
    explicit ModuloMail(Velbora &programma);
    ~ModuloMail();

    // Start-up creation steps that may fail; errors throw Errore and start-up reports them.
    void avvio();

    void mostraServerSmtp(); // ServerSMTP1
    void inviaFattura();     // InviaFattura1

private:
    Velbora &m_programma;
};
