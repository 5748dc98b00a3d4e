<?xml version="1.0" encoding="UTF-8"?>
<!-- The blocks of bench/databound_build.sh as XSL-FO, from the same data file
     (products.xml of bench/databound_pool.py): per product a 150 x 110 pt
     block with its name, its line of text, its price table (a row of
     quantity and price for each of its prices) and its picture, five blocks a
     page (as page template 1 places them). Used by bench/peers_databound.sh
     (xsltproc, then FOP). -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform" xmlns:fo="http://www.w3.org/1999/XSL/Format">
  <xsl:output method="xml" indent="no"/>
  <xsl:template match="/products">
    <fo:root>
      <fo:layout-master-set>
        <fo:simple-page-master master-name="p" page-width="600pt" page-height="800pt" margin="50pt">
          <fo:region-body/>
        </fo:simple-page-master>
      </fo:layout-master-set>
      <fo:page-sequence master-reference="p">
        <fo:flow flow-name="xsl-region-body" font-family="Helvetica" font-size="9pt">
          <xsl:apply-templates select="product"/>
        </fo:flow>
      </fo:page-sequence>
    </fo:root>
  </xsl:template>
  <xsl:template match="product">
    <fo:block-container width="150pt" height="110pt" space-after="24pt" overflow="hidden">
      <xsl:if test="position() mod 5 = 1 and position() &gt; 1">
        <xsl:attribute name="break-before">page</xsl:attribute>
      </xsl:if>
      <fo:block font-weight="bold"><xsl:value-of select="name"/></fo:block>
      <fo:block><xsl:value-of select="text"/></fo:block>
      <fo:table table-layout="fixed" width="90pt">
        <fo:table-column column-width="45pt"/>
        <fo:table-column column-width="45pt"/>
        <fo:table-body>
          <xsl:for-each select="prices/price">
            <fo:table-row height="12pt">
              <fo:table-cell><fo:block><xsl:value-of select="qty"/></fo:block></fo:table-cell>
              <fo:table-cell><fo:block><xsl:value-of select="amount"/></fo:block></fo:table-cell>
            </fo:table-row>
          </xsl:for-each>
        </fo:table-body>
      </fo:table>
      <fo:block-container absolute-position="absolute" left="100pt" top="40pt" width="50pt" height="37pt">
        <fo:block><fo:external-graphic src="url('file://{image}')" content-width="50pt" content-height="37pt"/></fo:block>
      </fo:block-container>
    </fo:block-container>
  </xsl:template>
</xsl:stylesheet>
