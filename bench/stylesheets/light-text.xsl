<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <!-- A light custom format: one line of plain text per entry, the first term of each language
       separated by tabs, so that the fixed cost of an entry shows beside the stylesheet's. -->
  <xsl:output method="text"/>
  <xsl:template match="/termbase">
    <xsl:apply-templates select="conceptGrp"/>
  </xsl:template>
  <xsl:template match="conceptGrp">
    <xsl:for-each select="languageGrp">
      <xsl:if test="position() &gt; 1"><xsl:text>&#9;</xsl:text></xsl:if>
      <xsl:value-of select="termGrp[1]/term"/>
    </xsl:for-each>
    <xsl:text>&#10;</xsl:text>
  </xsl:template>
</xsl:stylesheet>
