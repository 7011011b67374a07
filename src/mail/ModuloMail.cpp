#include "mail/ModuloMail.h"

#include "app/Velbora.h"

ModuloMail::ModuloMail(Velbora &programma) : m_programma(programma) {}
ModuloMail::~ModuloMail() = default;

void ModuloMail::avvio() {}
void ModuloMail::mostraServerSmtp() {}
void ModuloMail::inviaFattura() {}
