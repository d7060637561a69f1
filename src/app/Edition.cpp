#include "app/Edition.h"

const char* editionTitle() { return editionCode == 1 ? "租借管理系統" : "租借銷售系統"; }
