-- Statistics database of the store-room requisition program (a file of its
-- own beside the company database): its configuration table, then its demo
-- row. Text columns use the collation TSQLCI that our connection registers.

CREATE TABLE TA_CONFIGURACION (
    CLAVE           VARCHAR(50) COLLATE TSQLCI NOT NULL,
    VALOR           VARCHAR(255) COLLATE TSQLCI,
    VALORAUX        VARCHAR(255) COLLATE TSQLCI,
    GRUPO           VARCHAR(50) COLLATE TSQLCI,
    POLITICANEGOCIO BIT NOT NULL DEFAULT 0,
    CONSTRAINT PK_TA_CONFIGURACION PRIMARY KEY (CLAVE)
);

-- Command time-out in seconds; the key is stored upper-cased, as the program
-- writes it.
INSERT INTO TA_CONFIGURACION (CLAVE, VALOR, GRUPO) VALUES ('TIMEOUT', '360', 'BaseDeDatos');
