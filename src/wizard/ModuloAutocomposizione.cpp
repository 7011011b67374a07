#include "wizard/ModuloAutocomposizione.h"

#include "app/Velbora.h"

ModuloAutocomposizione::ModuloAutocomposizione(Velbora &programma) : m_programma(programma) {}

void ModuloAutocomposizione::apri() {}
