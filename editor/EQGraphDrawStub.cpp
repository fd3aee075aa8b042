// Temporary: keeps the editor library linking until EQGraphAnalyser.cpp defines the analyser's
// steps. Deleted once it exists.
#include "editor/EQGraph.h"

void EQGraph::drawAnalyser(CDIB& /*surface*/) {}
void EQGraph::updateAnalyser() {}
