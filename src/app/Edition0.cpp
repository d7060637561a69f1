int editionCode = 0;
