// The graph page's last plot, which Print and Copy take into their snapshot.
#pragma once

#include "output/graph_state.h"

extern GraphState graphState;
