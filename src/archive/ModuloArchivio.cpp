#include "archive/ModuloArchivio.h"

#include "app/Velbora.h"

ModuloArchivio::ModuloArchivio(Velbora &programma) : m_programma(programma) {}
ModuloArchivio::~ModuloArchivio() = default;

void ModuloArchivio::avvio() {}
void ModuloArchivio::mostraCaricaFattura() {}
void ModuloArchivio::importaArchivio() {}
void ModuloArchivio::esportaArchivio() {}
bool ModuloArchivio::chiudi() { return true; }
