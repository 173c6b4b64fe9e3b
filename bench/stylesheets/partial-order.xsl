<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <!-- Field selection of the partial benchmark: the concept number and every language's terms,
       without the descriptive fields. -->
  <xsl:output method="xml" omit-xml-declaration="yes"/>
  <xsl:template match="/conceptGrp">
    <conceptGrp>
      <xsl:copy-of select="concept"/>
      <xsl:for-each select="languageGrp">
        <languageGrp>
          <xsl:copy-of select="language"/>
          <xsl:for-each select="termGrp">
            <termGrp><xsl:copy-of select="term"/></termGrp>
          </xsl:for-each>
        </languageGrp>
      </xsl:for-each>
    </conceptGrp>
  </xsl:template>
</xsl:stylesheet>
